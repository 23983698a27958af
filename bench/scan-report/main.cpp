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
#include "support/ItemJson.h"

using namespace harrowfen;
using Clock = std::chrono::steady_clock;

namespace {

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

    for (const Publication& p : publications) {
        const std::string line = bench::publicationLine(p.category, p.items);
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
