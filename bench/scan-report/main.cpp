// scan-report: runs one DiskScanner over a folder, as the store would, and
// prints what it publishes.
//
//   scan-report --home DIR [--large-mb N] [--threads N]
//
// --threads: workers of the scan (default: one per online core; 1: the
// single-threaded run). The publications do not depend on it.
//
// Standard output: the five publications in order, one JSON line each,
// {"publish":CATEGORY,"items":[...]}, every item with its 16 fields (dates in
// ISO 8601 UTC or null, the action as {"case":...,"payload":...}, texts and
// paths as UTF-8 with each invalid sequence replaced by U+FFFD).
// Standard error, at the end: one JSON line with the seconds of each phase and
// of the whole run, and the peak resident memory (getrusage ru_maxrss).
//
// The scan's system facts are built around DIR (SystemContext::forHome), so
// the Trash, the recently-used list and the display paths all belong to the
// scanned folder.

#include <sys/resource.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "disk/DiskScanner.h"
#include "platform/PathText.h"

using namespace harrowfen;
using Clock = std::chrono::steady_clock;

namespace {

// UTF-8 with every maximal ill-formed subsequence replaced by U+FFFD (the
// Unicode recommendation; Python's errors="replace" does the same).
std::string sanitize(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        std::size_t need = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF)
            need = 1;
        else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            if (b == 0xE0) lo = 0xA0;
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        }
        std::size_t j = i + 1, got = 0;
        while (need > 0 && got < need && j < in.size()) {
            const auto c = static_cast<unsigned char>(in[j]);
            if (c < (got == 0 ? lo : 0x80) || c > (got == 0 ? hi : 0xBF)) break;
            ++j;
            ++got;
        }
        if (need > 0 && got == need)
            out.append(in.substr(i, j - i));
        else
            out += "\xEF\xBF\xBD";
        i = need > 0 ? j : i + 1;
    }
    return out;
}

void appendString(std::string& out, std::string_view text) {
    out += '"';
    for (char c : sanitize(text)) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
}

void appendOptional(std::string& out, const std::optional<std::string>& text) {
    if (text)
        appendString(out, *text);
    else
        out += "null";
}

void appendDate(std::string& out, const std::optional<TimePoint>& date) {
    if (!date) {
        out += "null";
        return;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(date->time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    const int millis = static_cast<int>(((ms % 1000) + 1000) % 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[80];
    std::snprintf(text, sizeof text, "\"%04d-%02d-%02dT%02d:%02d:%02d.%03dZ\"", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    out += text;
}

const char* actionCase(CleanAction::Kind kind) {
    switch (kind) {
        case CleanAction::Kind::trash:
            return "trash";
        case CleanAction::Kind::simctlDeleteDevice:
            return "simctlDeleteDevice";
        case CleanAction::Kind::simctlDeleteRuntime:
            return "simctlDeleteRuntime";
        case CleanAction::Kind::emptyTrash:
            return "emptyTrash";
    }
    return "?";
}

const char* safetyName(Safety safety) {
    switch (safety) {
        case Safety::safe:
            return "safe";
        case Safety::caution:
            return "caution";
        case Safety::risky:
            return "risky";
    }
    return "?";
}

std::string itemJson(const CleanItem& item) {
    std::string out = "{";
    const auto key = [&out](const char* name) {
        if (out.size() > 1) out += ',';
        out += '"';
        out += name;
        out += "\":";
    };
    const auto text = [&](const char* name, std::string_view value) { key(name), appendString(out, value); };
    const auto optional = [&](const char* name, const std::optional<std::string>& value) {
        key(name), appendOptional(out, value);
    };
    const auto date = [&](const char* name, const std::optional<TimePoint>& value) {
        key(name), appendDate(out, value);
    };
    text("id", item.id);
    text("name", item.name);
    optional("url", item.url);
    text("category", rawValue(item.category));
    key("size"), out += std::to_string(item.size);
    text("kind", item.kind);
    text("whatItIs", item.whatItIs);
    text("createdBy", item.createdBy);
    text("lossIfDeleted", item.lossIfDeleted);
    text("safety", safetyName(item.safety));
    key("action"), out += "{\"case\":";
    appendString(out, actionCase(item.action.kind));
    out += ",\"payload\":";
    if (item.action.kind == CleanAction::Kind::emptyTrash)
        out += "null";
    else
        appendString(out, item.action.payload);
    out += '}';
    date("modified", item.modified);
    date("lastOpened", item.lastOpened);
    optional("groupID", item.groupID);
    text("icon", item.icon);
    optional("keeperPath", item.keeperPath);
    out += '}';
    return out;
}

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

struct Publication {
    DiskCategory category;
    std::vector<CleanItem> items;
    Clock::time_point at;
};

}  // namespace

int main(int argc, char** argv) {
    std::string home;
    std::int64_t largeMB = 200;
    long long threads = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--home")
            home = argv[i + 1];
        else if (flag == "--large-mb")
            largeMB = std::strtoll(argv[i + 1], nullptr, 10);
        else if (flag == "--threads")
            threads = std::strtoll(argv[i + 1], nullptr, 10);
    }
    home = std::string(platform::withoutTrailingSlash(home));
    if (home.empty() || home[0] != '/' || largeMB <= 0 || threads < 0) {
        std::fprintf(stderr, "usage: scan-report --home ABSOLUTE_DIR [--large-mb N] [--threads N]\n");
        return 2;
    }

    DiskScanner::Options options;
    options.largeFileMin = largeMB * 1'000'000;
    options.archiveMin = 20'000'000;
    options.duplicateMin = 20'000'000;
    options.threads = static_cast<std::size_t>(threads);

    std::vector<Publication> publications;
    Clock::time_point simulatorsStart{}, duplicatesStart{};
    DiskScanner scanner(
        options,
        [&](const std::string& text) {
            if (text == "Measuring simulators\u2026" && simulatorsStart == Clock::time_point{})
                simulatorsStart = Clock::now();
            if (text == "Comparing possible duplicates\u2026") duplicatesStart = Clock::now();
        },
        [&](DiskCategory category, std::vector<CleanItem> items) {
            publications.push_back({category, std::move(items), Clock::now()});
        },
        platform::SystemContext::forHome(home));

    const Clock::time_point start = Clock::now();
    scanner.run();
    const Clock::time_point end = Clock::now();

    std::string line;
    for (const Publication& p : publications) {
        line = "{\"publish\":";
        appendString(line, rawValue(p.category));
        line += ",\"items\":[";
        for (std::size_t i = 0; i < p.items.size(); ++i) {
            if (i) line += ',';
            line += itemJson(p.items[i]);
        }
        line += "]}\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    std::fflush(stdout);

    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const bool complete = publications.size() == 5;
    const auto firstRebuildable = complete ? publications[0].at : end;
    const auto walkDone = complete ? publications[1].at : end;
    const auto knownDone = simulatorsStart != Clock::time_point{} ? simulatorsStart : firstRebuildable;
    const auto dupStart = duplicatesStart != Clock::time_point{} ? duplicatesStart : walkDone;
    std::fprintf(stderr,
                 "{\"knownLocations\":%.3f,\"simulators\":%.3f,\"homeWalk\":%.3f,\"walkPhases\":%.3f,"
                 "\"duplicates\":%.3f,\"total\":%.3f,\"peakRssKiB\":%ld,\"publications\":%zu}\n",
                 seconds(start, knownDone), seconds(knownDone, firstRebuildable), seconds(firstRebuildable, walkDone),
                 seconds(start, walkDone), seconds(dupStart, end), seconds(start, end), usage.ru_maxrss,
                 publications.size());
    return complete ? 0 : 1;
}
