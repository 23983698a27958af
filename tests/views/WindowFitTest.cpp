// The main window's sizes fit the screen's available area.
#include <gtest/gtest.h>

#include <QApplication>

#include "state/AppState.h"
#include "update/FakeUpdateController.h"
#include "update/Updater.h"
#include "views/ViewFixture.h"
#include "views/window/MainView.h"
#include "views/window/WindowFit.h"

namespace harrowfen {
namespace {

TEST(WindowFit, ShrinksOnlyWhereTheAreaCannotHoldTheDesignedSizes) {
    struct Case {
        QSize available;
        QSize minimum;
        QSize initial;
    };
    const QSize designedMinimum(1000, 640);
    const QSize designedDefault(1240, 800);
    const Case cases[] = {
        {{1920, 1080}, {1000, 640}, {1240, 800}},  // room enough: as designed
        {{1256, 848}, {1000, 640}, {1240, 800}},   // exactly room enough
        {{960, 600}, {944, 552}, {855, 552}},      // 1920 x 1200 at 2x: the default keeps its aspect
        {{960, 570}, {944, 522}, {809, 522}},      // less the panels
        {{1366, 700}, {1000, 640}, {1010, 652}},   // a short screen: the height decides
        {{1100, 900}, {1000, 640}, {1084, 699}},   // a narrow screen: the width decides
        {{0, 0}, {1, 1}, {1, 1}},                  // no screen facts: still a valid size
    };
    for (const Case& c : cases) {
        const WindowFit fit = WindowFit::within(QRect(QPoint(0, 0), c.available), designedMinimum, designedDefault);
        EXPECT_EQ(fit.initial, c.initial) << c.available.width() << "x" << c.available.height();
        EXPECT_EQ(fit.minimum, c.minimum.boundedTo(c.initial)) << c.available.width() << "x" << c.available.height();
        if (c.available.isEmpty()) continue;
        EXPECT_LE(fit.initial.width() + WindowFit::frameAllowance.width(), c.available.width());
        EXPECT_LE(fit.initial.height() + WindowFit::frameAllowance.height(), c.available.height());
    }
}

TEST(WindowFit, ProbeMinimumHints) {
    testing::ViewFixture fixture;
    testing::FakeUpdateController* controller = nullptr;
    Updater updater{testing::fakeUpdateControllers(&controller), false};
    AppState& state = fixture.make();
    for (auto args : {std::vector<std::string>{"H"}, {"H", "--rebuildable"}, {"H", "--memory"}}) {
        MainView window(state, updater, args);
        window.show();
        QApplication::processEvents();
        std::printf("%s min hint %d x %d size %d x %d\n", args.back().c_str(), window.minimumSizeHint().width(),
                    window.minimumSizeHint().height(), window.width(), window.height());
    }
}

}  // namespace
}  // namespace harrowfen
