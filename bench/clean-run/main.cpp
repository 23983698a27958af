// clean-run: one scan and one clean of a folder with the real store, as the
// program would run them from the clean bar, without a window.
//
//   clean-run --home DIR [--large-mb N] [--permanently] (--select-safe | --ids FILE)
//             [--before-clean PROGRAM]
//
// Scans DIR, selects every safe item (--select-safe) or the item ids listed in
// FILE, one per line (ids that are not listed are named on standard error and
// passed over), cleans the selection (to the Trash, or at once with
// --permanently), waits for the clean and the work that follows it, and
// prints on standard output the toast as one JSON line {"toast":TEXT or null},
// then the store's four lists, one line each, in scan-report's form
// ({"publish":CATEGORY,"items":[...]}).
//
// --before-clean PROGRAM runs PROGRAM (no arguments, no shell; what it prints
// goes to standard error once it ends) after the scan and waits for it, so
// that a test can change the tree in between. When it fails, nothing is
// cleaned and clean-run exits with 1. Usage errors exit with 2.
//
// The system facts are built around DIR (SystemContext::forHome): the Trash
// is the one below DIR/.local/share.

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/Util.h"
#include "platform/PathText.h"
#include "state/AppState.h"
#include "support/ItemJson.h"
#include "support/ToolStore.h"

using namespace harrowfen;

namespace {

struct Options {
    std::string home;
    std::int64_t largeMB = 200;
    bool permanently = false;
    bool selectSafe = false;
    std::string idsFile;
    std::string beforeClean;
};

int usage() {
    std::fprintf(stderr,
                 "usage: clean-run --home ABSOLUTE_DIR [--large-mb N] [--permanently] "
                 "(--select-safe | --ids FILE) [--before-clean PROGRAM]\n");
    return 2;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        const bool hasValue = i + 1 < argc;
        if (flag == "--permanently") {
            options.permanently = true;
        } else if (flag == "--select-safe") {
            options.selectSafe = true;
        } else if (flag == "--home" && hasValue) {
            options.home = argv[++i];
        } else if (flag == "--large-mb" && hasValue) {
            char* end = nullptr;
            options.largeMB = std::strtoll(argv[++i], &end, 10);
            if (*end != '\0') return false;
        } else if (flag == "--ids" && hasValue) {
            options.idsFile = argv[++i];
        } else if (flag == "--before-clean" && hasValue) {
            options.beforeClean = argv[++i];
        } else {
            return false;
        }
    }
    options.home = std::string(platform::withoutTrailingSlash(options.home));
    return !options.home.empty() && options.home[0] == '/' && options.largeMB > 0 &&
           options.selectSafe != !options.idsFile.empty();
}

// Long enough for any change a test makes; bounded so that nothing hangs.
constexpr double kBeforeCleanSeconds = 3600;

// Runs `program` without a shell and waits for it; what it prints goes to
// standard error. True when it exits with 0.
bool runProgram(const std::string& program) {
    const Shell::Result result = Shell::run(program, {}, kBeforeCleanSeconds);
    std::fwrite(result.output.data(), 1, result.output.size(), stderr);
    return result.status == 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return usage();
    QCoreApplication app(argc, argv);

    bench::ToolStore store = bench::makeToolStore(options.home);
    AppState& state = *store.state;
    state.setLargeFileMinMB(options.largeMB);

    state.scan();
    bench::processEventsUntil([&] { return !state.scanning(); });

    if (options.selectSafe) {
        state.selectSafe(std::nullopt);
    } else {
        std::ifstream in(options.idsFile, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "clean-run: cannot read %s\n", options.idsFile.c_str());
            return 2;
        }
        for (std::string id; std::getline(in, id);) {
            if (id.empty()) continue;
            if (state.allItems().contains(id))
                state.insertIntoSelection(id);
            else
                std::fprintf(stderr, "clean-run: not listed: %s\n", id.c_str());
        }
    }

    if (!options.beforeClean.empty() && !runProgram(options.beforeClean)) {
        std::fprintf(stderr, "clean-run: %s failed; nothing was cleaned\n", options.beforeClean.c_str());
        return 1;
    }

    std::vector<CleanItem> chosen;
    for (const CleanItem* item : state.selectedItems()) chosen.push_back(*item);
    state.clean(chosen, options.permanently);
    bench::processEventsUntil([&] { return !state.cleaning(); });
    // The Trash measurement that may follow: its job, then its step here.
    store.runner->waitForAll();
    QCoreApplication::processEvents();

    std::string line = "{\"toast\":";
    if (state.toast())
        bench::appendString(line, *state.toast());
    else
        line += "null";
    line += "}\n";
    for (DiskCategory category : allDiskCategories) line += bench::publicationLine(category, state.items(category));
    std::fwrite(line.data(), 1, line.size(), stdout);
    return 0;
}
