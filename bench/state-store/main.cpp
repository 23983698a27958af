// state-store: the store's hot reads and bulk changes on a large result set.
//
//   state-store [--items N] [--removed M] [--repeats R]
//
// Builds a store holding N items (default 100,000) spread over the four
// categories (a tenth of the ids listed twice, duplicates in sets of three),
// then times, as the median of R runs (default 5):
//   - the first read of allItems and the totals after a change (a rebuild),
//   - each cached read of allItems, the totals and selectedItems,
//   - "Select everything" of the largest category and of every id (one batch),
//   - reconcile after removing M paths (default 10,000; a fifth of them
//     folders holding several items).
// One JSON line per figure on standard output, milliseconds.

#include <time.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "state/AppState.h"

namespace harrowfen {
struct AppStateInternals {
    static void reconcile(AppState& state, const std::unordered_set<std::string>& ids,
                          const std::vector<std::string>& paths) {
        state.reconcile(ids, paths);
    }
};
}  // namespace harrowfen

using namespace harrowfen;
using Clock = std::chrono::steady_clock;

namespace {

// Folder f holds 10 items: /bench/f<f>/x<i>.
std::string pathOf(long i) { return "/bench/f" + std::to_string(i / 10) + "/x" + std::to_string(i); }

CleanItem makeItem(long i, DiskCategory category) {
    CleanItem item;
    item.id = pathOf(i);
    item.name = std::string("x").append(std::to_string(i));
    item.url = item.id;
    item.category = category;
    item.size = 1'000'000 + (i * 7919) % 5'000'000;
    item.kind = "File";
    item.whatItIs = "A file of the benchmark.";
    item.safety = static_cast<Safety>(i % 3);
    item.action = CleanAction::trash(item.id);
    return item;
}

// `keeper` names the kept copy of every duplicate set; when nothing exists
// there, reconcile promotes a new kept copy in every set it looks at.
ItemsByCategory makeItems(long count, const std::string& keeper) {
    ItemsByCategory items;
    for (long i = 0; i < count; ++i) {
        const DiskCategory category = allDiskCategories[static_cast<std::size_t>(i % 4)];
        CleanItem item = makeItem(i, category);
        if (category == DiskCategory::duplicates) {
            item.groupID = std::to_string(i / 12);
            item.keeperPath = keeper;
        }
        items[category].push_back(item);
        // Every tenth id also listed as a large file.
        if (i % 10 == 1 && category != DiskCategory::large)
            items[DiskCategory::large].push_back(makeItem(i, DiskCategory::large));
    }
    for (auto& [category, list] : items) DiskScanner::sortBySize(list);
    return items;
}

double threadCpuMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Wall time and this thread's CPU time of each run: on a shared machine the
// CPU time is the figure that does not depend on what else runs.
struct Samples {
    std::vector<double> wall, cpu;
    void time(const std::function<void()>& run) {
        const auto start = Clock::now();
        const double cpuStart = threadCpuMilliseconds();
        run();
        cpu.push_back(threadCpuMilliseconds() - cpuStart);
        wall.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
};

void report(const char* what, const Samples& samples) {
    std::printf("{\"figure\":\"%s\",\"wall_ms\":%.4f,\"cpu_ms\":%.4f}\n", what, median(samples.wall),
                median(samples.cpu));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    long count = 100'000, removedCount = 10'000;
    int repeats = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--items")
            count = std::atol(argv[i + 1]);
        else if (flag == "--removed")
            removedCount = std::atol(argv[i + 1]);
        else if (flag == "--repeats")
            repeats = std::max(1, std::atoi(argv[i + 1]));
    }

    AppState::Dependencies deps;
    deps.system = platform::SystemContext::forHome("/bench");
    deps.diskStatus = [] { return DiskStatus{1'000'000'000'000, 500'000'000'000, 500'000'000'000}; };
    deps.settings = std::make_shared<MemorySettingsStore>();
    deps.monitor.demo = true;
    AppState state(std::move(deps));
    // The kept copies exist (the usual case), or are all gone (every set promoted).
    const ItemsByCategory items = makeItems(count, "/");
    const ItemsByCategory keepersGone = makeItems(count, "/nonexistent/harrowfen-bench-kept");

    Samples rebuild, cachedAll, cachedTotals, cachedSelected, selectCategory, selectEverything, reconcile,
        reconcilePromoting;
    for (int r = 0; r < repeats; ++r) {
        state.setItems({});
        state.setSelection({});
        state.setItems(items);
        rebuild.time(([&] { (void)state.allItems().size(); }));
        cachedAll.time(([&] { (void)state.allItems().find(pathOf(count / 2)); }));
        cachedTotals.time(([&] {
            std::int64_t sum = state.reclaimableTotal() + state.safeTotal();
            for (DiskCategory c : allDiskCategories) sum += state.total(c);
            if (sum == 42) std::puts("");
        }));
        selectCategory.time(([&] { state.selectAll(DiskCategory::large); }));
        std::vector<std::string> everyId;
        everyId.reserve(state.allItems().size());
        for (const CleanItem* item : state.allItems().items()) everyId.push_back(item->id);
        selectEverything.time(([&] { state.insertIntoSelection(everyId); }));
        (void)state.selectedItems();  // built once
        cachedSelected.time(([&] { (void)state.selectedItems().size(); }));

        std::vector<std::string> removed;
        std::unordered_set<std::string> removedIds;
        for (long k = 0; k < removedCount; ++k) {
            const long i = (k * 7) % count;
            if (k % 5 == 0)
                removed.push_back("/bench/f" + std::to_string(i / 10));  // a folder of 10 items
            else
                removed.push_back(pathOf(i));
            removedIds.insert(pathOf(i));
        }
        reconcile.time(([&] { AppStateInternals::reconcile(state, removedIds, removed); }));

        state.setItems(keepersGone);
        state.insertIntoSelection(everyId);
        reconcilePromoting.time(([&] { AppStateInternals::reconcile(state, removedIds, removed); }));
    }
    std::fprintf(stderr, "items %ld, removed paths %ld, repeats %d; ids left after reconcile %zu\n", count,
                 removedCount, repeats, state.allItems().size());
    report("allItems first read after a change (rebuild)", rebuild);
    report("allItems cached read", cachedAll);
    report("totals cached read (4 categories + 2 sums)", cachedTotals);
    report("selectedItems cached read", cachedSelected);
    report("select everything of the large category (batch)", selectCategory);
    report("select every id (batch insert)", selectEverything);
    report("reconcile (kept copies present)", reconcile);
    report("reconcile (every kept copy gone: all sets promoted)", reconcilePromoting);
    return 0;
}
