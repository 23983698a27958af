// The disk category screen with 100,000 items: one search keystroke
// (re-filter and model update, without painting) and one full repaint of the
// visible rows. Goals: keystroke under 30 ms, repaint under 16 ms.
//     category-view [ITEMS [verbose]]
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "state/AppState.h"
#include "state/StateFakes.h"
#include "views/disk/CategoryListModel.h"
#include "views/disk/CategoryView.h"
#include "views/kit/Theme.h"

namespace {

using namespace harrowfen;

// Sizes fall with the index, (count - i) MB each, so with 100,000 items the first is 100,000 MB
// and the last 1 MB; paths spread over 997 folders, kinds cycle every five items and safety
// through the values 0 to 2.
std::vector<CleanItem> makeItems(std::size_t count) {
    static const char* const kinds[] = {"Disk image", "Video", "Archive", "AI model / binary blob", "Log"};
    std::vector<CleanItem> list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        CleanItem item;
        item.url = "/home/bench/Projects/folder " + std::to_string(i % 997) + "/file " + std::to_string(i) + ".bin";
        item.id = *item.url;
        item.name = "file " + std::to_string(i) + ".bin";
        item.kind = kinds[i % 5];
        item.category = DiskCategory::large;
        item.size = static_cast<std::int64_t>(count - i) * 1'000'000;
        item.safety = static_cast<Safety>(i % 3);
        item.action = CleanAction::trash(*item.url);
        item.icon = "doc";
        list.push_back(std::move(item));
    }
    return list;
}

struct Figures {
    double median = 0, worst = 0;
};

// Sorts its own copy; the median is the element at size/2, the upper middle for even counts (index
// 21 of 42 keystrokes, 15 of 30 repaints), and the worst is the largest.
Figures summarize(std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

}  // namespace

int main(int argc, char** argv) {
    // Uses the offscreen platform unless the caller chose one, so the bench runs without a
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    theme::applyLook(theme::Appearance::light, true);
    const std::size_t count = argc > 1 ? std::stoul(argv[1]) : 100'000;
    // Any second argument turns verbose on, whatever its text.
    const bool verbose = argc > 2;

    testing::StateFixture fixture;
    AppState::Dependencies deps = fixture.dependencies();
    deps.system.home = "/home/bench";
    AppState state(std::move(deps));
    state.replaceItems(DiskCategory::large, makeItems(count));
    state.insertScannedCategory(DiskCategory::large);

    CategoryView view(state, DiskCategory::large);
    // Shown but kept off screen, so the view is laid out and polished as in the program.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(1600, 1000);
    view.show();
    // Fills and lays out the view before timing starts, so the first keystroke does not pay for
    // the first fill.
    view.flush();
    QCoreApplication::processEvents();

    // Typing "file 12", then deleting it again, one character at a time.
    const QString word = QStringLiteral("file 12");
    std::vector<QString> texts;
    // Builds 14 texts, "f" up to "file 12" and back down to the empty string, so every round ends
    // on the full list again.
    for (int n = 1; n <= word.size(); ++n) texts.push_back(word.left(n));
    for (int n = word.size() - 1; n >= 0; --n) texts.push_back(word.left(n));
    std::vector<double> keystrokes;
    QElapsedTimer timer;
    for (int round = 0; round < 3; ++round) {
        for (const QString& text : texts) {
            timer.start();
            view.setSearch(text);
            view.flush();
            // Only setSearch and flush are timed, converted from nanoseconds to milliseconds.
            keystrokes.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            if (verbose)
                std::printf("  \"%s\": %d rows, %.1f ms\n", qPrintable(text),
                            view.findChild<QListView*>(QStringLiteral("listView"))->model()->rowCount(),
                            keystrokes.back());
        }
        // Pending layout runs here, outside the timed region, so it counts toward no keystroke.
        QCoreApplication::processEvents();  // lays the list out between rounds
    }

    if (verbose) {
        for (const QString& text : texts) {
            timer.start();
            // Times the model's update alone, without the view, to set beside the full keystroke
            // times.
            view.findChild<CategoryListModel*>(QStringLiteral("model"))->update(DiskCategory::large, text);
            std::printf("  model only \"%s\": %.1f ms\n", qPrintable(text),
                        static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    }

    // A full repaint of the visible rows.
    QWidget* viewport = view.findChild<QListView*>(QStringLiteral("listView"))->viewport();
    std::vector<double> repaints;
    for (int i = 0; i < 30; ++i) {
        timer.start();
        // repaint() paints at once rather than scheduling a paint, so the timer covers the whole
        // paint of the visible rows.
        viewport->repaint();
        repaints.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }

    const Figures keystroke = summarize(keystrokes);
    const Figures repaint = summarize(repaints);
    std::printf("items: %zu\n", count);
    std::printf("keystroke (filter + model update): median %.1f ms, worst %.1f ms (goal 30 ms)\n", keystroke.median,
                keystroke.worst);
    std::printf("repaint of the visible rows: median %.1f ms, worst %.1f ms (goal 16 ms)\n", repaint.median,
                repaint.worst);
    return 0;
}
