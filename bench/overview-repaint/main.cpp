// The overview's cost at 100,000 items (offscreen, the program's fixed look):
//   - after a change of the results: the store's index rebuild (on the first
//     read), then one refresh of the screen, and one paint of the whole window;
//   - a burst of 10,000 selection changes: the time the store and the signals
//     take, and the one coalesced redraw of the clean bar that follows.
// Prints one JSON line of medians in milliseconds.
//     overview-repaint [--items N] [--runs N]
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "state/AppState.h"
#include "state/StateFakes.h"
#include "views/disk/CleanBar.h"
#include "views/disk/OverviewView.h"
#include "views/kit/Theme.h"

using namespace harrowfen;

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double millisecondsOf(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

std::vector<CleanItem> items(DiskCategory category, std::size_t count, int round) {
    std::vector<CleanItem> list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string id = "/home/user/project-" + std::to_string(i) + "/node_modules";
        CleanItem made = testing::item(id, category, static_cast<std::int64_t>(count - i) * 1'000'000 + round,
                                       i % 7 == 0 ? Safety::caution : Safety::safe);
        made.name = "node_modules — project-" + std::to_string(i);
        list.push_back(std::move(made));
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    theme::applyLook(theme::Appearance::light, true);
    std::size_t count = 100'000;
    int runs = 9;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--items") == 0) count = std::stoul(argv[i + 1]);
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::stoi(argv[i + 1]);
    }

    testing::StateFixture fixture;
    AppState& state = *fixture.make().release();  // lives until the program ends
    state.replaceItems(DiskCategory::rebuildable, items(DiskCategory::rebuildable, count, 0));
    for (DiskCategory category : allDiskCategories) state.insertScannedCategory(category);
    OverviewView view(state);
    view.setCleanFunction([](const std::vector<CleanItem>&, bool) {});
    view.resize(1600, 1000);
    view.show();
    QCoreApplication::processEvents();
    QImage canvas(view.size(), QImage::Format_ARGB32_Premultiplied);

    std::vector<double> index, refresh, paint, burst, barRedraw, selectAll, selectedItems, selectAllRedraw;
    for (int round = 1; round <= runs; ++round) {
        // A change of the results: a new list for one category (the store
        // rebuilds its index on the first read after it).
        state.replaceItems(DiskCategory::large, items(DiskCategory::large, 1000, round));
        index.push_back(millisecondsOf([&] { (void)state.safeTotal(); }));
        refresh.push_back(millisecondsOf([&] { view.flush(); }));
        paint.push_back(millisecondsOf([&] {
            QPainter painter(&canvas);
            view.render(&painter);
        }));

        // 10,000 selection changes in a burst, then the one redraw.
        const int barBefore = view.cleanBar()->refreshes();
        burst.push_back(millisecondsOf([&] {
            for (int i = 0; i < 10'000; ++i) {
                state.toggle("/home/user/project-" + std::to_string(i % count) + "/node_modules");
            }
        }));
        barRedraw.push_back(millisecondsOf([&] { view.cleanBar()->flush(); }));
        if (view.cleanBar()->refreshes() != barBefore + 1) {
            std::fprintf(stderr, "the burst cost %d redraws\n", view.cleanBar()->refreshes() - barBefore);
            return 1;
        }
        // Every safe item of 100,000 selected, then the bar's redraw.
        selectAll.push_back(millisecondsOf([&] { state.selectSafe(std::nullopt); }));
        selectedItems.push_back(millisecondsOf([&] { (void)state.selectedItems(); }));
        selectAllRedraw.push_back(millisecondsOf([&] { view.cleanBar()->flush(); }));
        state.setSelection({});
        view.flush();
    }
    std::printf(
        "{\"items\": %zu, \"runs\": %d, \"store_index_rebuild_ms\": %.2f, \"refresh_ms\": %.2f, "
        "\"paint_1600x1000_ms\": %.2f, "
        "\"burst_10000_toggles_ms\": %.2f, \"clean_bar_redraw_after_burst_ms\": %.2f, "
        "\"select_all_safe_ms\": %.2f, \"store_selected_items_ms\": %.2f, "
        "\"clean_bar_redraw_all_selected_ms\": %.2f}\n",
        count, runs, median(index), median(refresh), median(paint), median(burst), median(barRedraw), median(selectAll),
        median(selectedItems), median(selectAllRedraw));
    return 0;
}
