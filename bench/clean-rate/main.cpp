// clean-rate: how long the store's clean takes for many small files, beside
// the system's own tools on the same files.
//
//   clean-rate [--files N] [--runs R] [--dir DIR]
//
// Each run writes N files of 100 bytes into one folder of a fresh home folder
// below DIR (default: a new folder in /tmp) and removes them one way:
//   store-trash-items   the store's clean, one item per file, to the Trash
//   store-delete-items  the same, deleted at once
//   store-trash-folder  the store's clean, one item for the folder, to the Trash
//   store-delete-folder the same, deleted at once
//   rm-files            /bin/rm -f with the N paths
//   rm-r-folder         /bin/rm -r on the folder
//   gio-trash-files     /usr/bin/gio trash with the N paths (when installed)
//   gio-trash-folder    /usr/bin/gio trash on the folder (when installed)
// The store's time runs from clean() to the end of its completion (reconcile
// included; the Trash measurement that follows is waited for, not timed).
// Prints one JSON line per method: the median seconds of R runs and the files
// per second. Warm cache; the Trash is emptied between runs, untimed.

#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/Util.h"
#include "platform/Trash.h"
#include "state/AppState.h"
#include "support/ToolStore.h"

using namespace harrowfen;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

// Tools run as the store runs its own (no shell), bounded so that a hung one
// cannot hold the benchmark.
constexpr double kToolSeconds = 3600;

std::vector<std::string> writeFiles(const std::string& folder, int count) {
    fs::create_directories(folder);
    std::vector<std::string> paths;
    const std::string content(100, 'x');
    for (int i = 0; i < count; ++i) {
        paths.push_back(folder + "/file-" + std::to_string(i) + ".dat");
        std::ofstream(paths.back(), std::ios::binary) << content;
    }
    return paths;
}

CleanItem fileItem(const std::string& path) {
    CleanItem item;
    item.id = path;
    item.name = fs::path(path).filename().string();
    item.url = path;
    item.category = DiskCategory::large;
    item.size = 4096;
    item.action = CleanAction::trash(path);
    return item;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    int files = 10'000, runs = 3;
    std::string dir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--files")
            files = std::atoi(argv[i + 1]);
        else if (flag == "--runs")
            runs = std::atoi(argv[i + 1]);
        else if (flag == "--dir")
            dir = argv[i + 1];
    }
    bool madeDir = false;
    if (dir.empty()) {
        char pattern[] = "/tmp/clean-rate-XXXXXX";
        if (!::mkdtemp(pattern)) return 1;
        dir = pattern;
        madeDir = true;
    }
    if (files < 1 || runs < 1 || dir[0] != '/') {
        std::fprintf(stderr, "usage: clean-rate [--files N] [--runs R] [--dir ABSOLUTE_DIR]\n");
        return 2;
    }
    const std::string home = dir + "/home";
    const std::string batch = home + "/batch";
    fs::create_directories(home);
    QCoreApplication app(argc, argv);

    bench::ToolStore store = bench::makeToolStore(home);
    AppState& state = *store.state;

    const auto storeClean = [&](bool perFile, bool permanently) {
        return [&, perFile, permanently](const std::vector<std::string>& paths) {
            std::vector<CleanItem> items;
            if (perFile)
                for (const std::string& path : paths) items.push_back(fileItem(path));
            else
                items.push_back(fileItem(batch));
            state.setItems({{DiskCategory::large, items}});
            state.clean(items, permanently);
            bench::processEventsUntil([&] { return !state.cleaning(); });
            if (state.toast()->find("failed") != std::string::npos)
                std::fprintf(stderr, "clean-rate: %s\n", state.toast()->c_str());
        };
    };
    const auto tool = [&](std::vector<std::string> command, bool perFile) {
        return [command, perFile, &batch, &home](const std::vector<std::string>& paths) {
            std::vector<std::string> arguments(command.begin() + 1, command.end());
            if (perFile)
                arguments.insert(arguments.end(), paths.begin(), paths.end());
            else
                arguments.push_back(batch);
            // Their Trash is the one of the home folder under test, as ours is.
            const Shell::Environment environment{{{"HOME", home}, {"XDG_DATA_HOME", home + "/.local/share"}}, {}};
            if (Shell::run(command[0], arguments, kToolSeconds, environment).status != 0)
                std::fprintf(stderr, "clean-rate: %s failed\n", command[0].c_str());
        };
    };
    struct Method {
        const char* name;
        std::function<void(const std::vector<std::string>&)> remove;
    };
    std::vector<Method> methods = {
        {"store-trash-items", storeClean(true, false)},   {"store-delete-items", storeClean(true, true)},
        {"store-trash-folder", storeClean(false, false)}, {"store-delete-folder", storeClean(false, true)},
        {"rm-files", tool({"/bin/rm", "-f"}, true)},      {"rm-r-folder", tool({"/bin/rm", "-r"}, false)},
    };
    if (::access("/usr/bin/gio", X_OK) == 0) {
        methods.push_back({"gio-trash-files", tool({"/usr/bin/gio", "trash"}, true)});
        methods.push_back({"gio-trash-folder", tool({"/usr/bin/gio", "trash"}, false)});
    }

    for (const Method& method : methods) {
        std::vector<double> seconds;
        for (int r = 0; r < runs; ++r) {
            const std::vector<std::string> paths = writeFiles(batch, files);
            ::sync();
            const Clock::time_point start = Clock::now();
            method.remove(paths);
            seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            store.runner->waitForAll();
            QCoreApplication::processEvents();
            if (fs::exists(batch) && !fs::is_empty(batch))
                std::fprintf(stderr, "clean-rate: %s left files behind\n", method.name);
            platform::deleteTree(batch);
            platform::emptyTrash(home + "/.local/share");
        }
        const double m = median(seconds);
        std::printf("{\"method\":\"%s\",\"files\":%d,\"runs\":%d,\"medianSeconds\":%.3f,\"filesPerSecond\":%.0f}\n",
                    method.name, files, runs, m, files / m);
        std::fflush(stdout);
    }
    if (madeDir) platform::deleteTree(dir);
    return 0;
}
