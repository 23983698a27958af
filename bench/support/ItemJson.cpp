/*
 * Turns clean items into the JSON text that the command-line tools print. Every string passes
 * first through sanitize, which rewrites ill-formed UTF-8 as U+FFFD, and then through
 * appendString, which adds the quotes and escapes. itemJson writes the item's fields in a fixed
 * order through small lambdas, and each lambda puts a comma before every key except the first.
 * publicationLine wraps one category's items into a single line that ends in a newline. Dates go
 * through appendDate, which splits milliseconds into whole seconds and a remainder that is never
 * negative, so times before the epoch also print correctly.
 */
#include "support/ItemJson.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace harrowfen::bench {

namespace {

// UTF-8 with every maximal ill-formed subsequence replaced by U+FFFD (the
// Unicode recommendation; Python's errors="replace" does the same).
std::string sanitize(std::string_view in) {
    // The output is at least as long as the input, because each kept byte is copied and each
    // dropped run gives three bytes, so reserving the input size avoids most reallocations.
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b = static_cast<unsigned char>(in[i]);
        // ASCII bytes are copied as they are; they can never start or break a multi-byte sequence
        // here.
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        // need is the count of continuation bytes that the lead byte announces. lo and hi bound
        // only the first continuation byte: E0 and F0 reject overlong forms, ED rejects
        // surrogates, and F4 rejects code points above U+10FFFF. Bytes 80–C1 and F5–FF leave need
        // at 0.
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
        // Reads continuation bytes until need is met, the input ends, or a byte falls out of
        // range. For E2 82 41, got stops at 1 of 2, so one U+FFFD stands for E2 82.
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
        // A byte that cannot lead a sequence is consumed alone. Otherwise i jumps past the lead
        // byte and the continuation bytes it accepted, so the byte that broke the sequence (41 in
        // the example) is read again as a fresh start.
        i = need > 0 ? j : i + 1;
    }
    return out;
}

}  // namespace

// Escaping runs after sanitize. Bytes of multi-byte sequences are 0x80 or above, so they fall to
// the default case and are copied unchanged.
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

namespace {

void appendOptional(std::string& out, const std::optional<std::string>& text) {
    if (text)
        appendString(out, *text);
    else
        out += "null";
}

// Writes a quoted UTC timestamp with milliseconds, or null when there is no date.
void appendDate(std::string& out, const std::optional<TimePoint>& date) {
    if (!date) {
        out += "null";
        return;
    }
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(date->time_since_epoch()).count();
    // This is floor division. For ms = -1500, ms / 1000 is -1 and ms % 1000 is -500, so seconds
    // becomes -2 and millis becomes 500, which prints 23:59:58.500 on the day before the epoch.
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000 - (ms % 1000 < 0 ? 1 : 0));
    const int millis = static_cast<int>(((ms % 1000) + 1000) % 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char text[80];
    std::snprintf(text, sizeof text, "\"%04d-%02d-%02dT%02d:%02d:%02d.%03dZ\"", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    out += text;
}

// "?" is only reached for a value outside the named cases.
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

}  // namespace

std::string itemJson(const CleanItem& item) {
    std::string out = "{";
    // out.size() > 1 means something already follows the opening brace, so only the first key is
    // written without a leading comma.
    const auto key = [&out](const char* name) {
        if (out.size() > 1) out += ',';
        out += '"';
        out += name;
        out += "\":";
    };
    // The comma operator writes the key before the value.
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
    // The action is a nested object. An emptyTrash action always has a null payload, whatever the
    // payload field holds.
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

// An empty list gives "items":[] on the line.
std::string publicationLine(DiskCategory category, const std::vector<CleanItem>& items) {
    std::string line = "{\"publish\":";
    appendString(line, rawValue(category));
    line += ",\"items\":[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) line += ',';
        line += itemJson(items[i]);
    }
    line += "]}\n";
    return line;
}

}  // namespace harrowfen::bench
