// same-names: the store's clean of many folders of one name (every project's
// node_modules), whose Trash names all collide.
//
//   same-names [--folders N[,N...]] [--runs R] [--dir DIR] [--permanently]
//
// For each N (default 2000,8000) each run writes N projects p0 … p(N-1) below
// a fresh home folder in DIR (default: a new folder in /tmp), each with a
// node_modules folder holding one small file, and cleans the N node_modules
// folders with the real store, one item each, to the Trash (or at once with
// --permanently). The time runs from clean() to the end of its completion.
// Prints one JSON line per N with the median seconds of R runs and the ratio
// to the first N's median. Warm cache; the tree and the Trash are removed
// between runs, untimed.

#include <stdlib.h>
#include <unistd.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "state/AppState.h"
#include "support/ToolStore.h"

using namespace harrowfen;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

namespace {

std::vector<CleanItem> writeProjects(const std::string& home, int count) {
    std::vector<CleanItem> items;
    for (int i = 0; i < count; ++i) {
        const std::string folder = home + "/p" + std::to_string(i) + "/node_modules";
        fs::create_directories(folder);
        std::ofstream(folder + "/index.js", std::ios::binary) << "module.exports = 1;\n";
        CleanItem item;
        item.id = folder;
        item.name = "node_modules";
        item.url = folder;
        item.category = DiskCategory::rebuildable;
        item.size = 8192;
        item.action = CleanAction::trash(folder);
        items.push_back(std::move(item));
    }
    return items;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts = {2000, 8000};
    int runs = 3;
    bool permanently = false;
    std::string dir;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--permanently") {
            permanently = true;
        } else if (i + 1 < argc && flag == "--folders") {
            counts.clear();
            std::stringstream list(argv[++i]);
            for (std::string count; std::getline(list, count, ',');) counts.push_back(std::atoi(count.c_str()));
        } else if (i + 1 < argc && flag == "--runs") {
            runs = std::atoi(argv[++i]);
        } else if (i + 1 < argc && flag == "--dir") {
            dir = argv[++i];
        } else {
            counts.clear();
        }
    }
    bool madeDir = false;
    if (dir.empty()) {
        char pattern[] = "/tmp/same-names-XXXXXX";
        if (!::mkdtemp(pattern)) return 1;
        dir = pattern;
        madeDir = true;
    }
    if (counts.empty() || runs < 1 || dir[0] != '/' ||
        std::any_of(counts.begin(), counts.end(), [](int count) { return count < 1; })) {
        std::fprintf(stderr,
                     "usage: same-names [--folders N[,N...]] [--runs R] [--dir ABSOLUTE_DIR] [--permanently]\n");
        return 2;
    }
    const std::string home = dir + "/home";
    fs::create_directories(home);
    QCoreApplication app(argc, argv);
    bench::ToolStore store = bench::makeToolStore(home);
    AppState& state = *store.state;

    double first = 0;
    for (const int count : counts) {
        std::vector<double> seconds;
        for (int run = 0; run < runs; ++run) {
            const std::vector<CleanItem> items = writeProjects(home, count);
            state.setItems({{DiskCategory::rebuildable, items}});
            const Clock::time_point start = Clock::now();
            state.clean(items, permanently);
            bench::processEventsUntil([&] { return !state.cleaning(); });
            seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            if (state.toast() && state.toast()->find("failed") != std::string::npos)
                std::fprintf(stderr, "same-names: %s\n", state.toast()->c_str());
            store.runner->waitForAll();
            QCoreApplication::processEvents();
            for (const auto& entry : fs::directory_iterator(home)) fs::remove_all(entry.path());
            ::sync();
        }
        const double middle = median(seconds);
        if (first == 0) first = middle;
        std::printf("{\"folders\":%d,\"permanently\":%s,\"seconds\":%.3f,\"ratio\":%.2f}\n", count,
                    permanently ? "true" : "false", middle, middle / first);
        std::fflush(stdout);
    }
    if (madeDir) fs::remove_all(dir);
    return 0;
}
