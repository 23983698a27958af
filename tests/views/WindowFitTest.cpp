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
        {{960, 600}, {690, 441}, {855, 552}},      // 1920 x 1200 at 2x: both keep their aspect
        {{960, 570}, {652, 417}, {809, 522}},      // less the panels
        {{1366, 700}, {815, 521}, {1010, 652}},    // a short screen: the height decides
        {{1100, 900}, {874, 559}, {1084, 699}},    // a narrow screen: the width decides
        {{0, 0}, {1, 1}, {1, 1}},                  // no screen facts: still a valid size
    };
    for (const Case& c : cases) {
        const WindowFit fit = WindowFit::within(QRect(QPoint(0, 0), c.available), designedMinimum, designedDefault);
        EXPECT_EQ(fit.initial, c.initial) << c.available.width() << "x" << c.available.height();
        EXPECT_EQ(fit.minimum, c.minimum.boundedTo(c.initial)) << c.available.width() << "x" << c.available.height();
        if (c.available.isEmpty()) continue;
        // Where the default had to shrink, the window can still be made smaller than it opens.
        if (fit.initial != designedDefault) {
            EXPECT_LT(fit.minimum.width(), fit.initial.width());
            EXPECT_LT(fit.minimum.height(), fit.initial.height());
        }
        EXPECT_LE(fit.initial.width() + WindowFit::frameAllowance.width(), c.available.width());
        EXPECT_LE(fit.initial.height() + WindowFit::frameAllowance.height(), c.available.height());
    }
}

// A window's frame is moved inside the available area by as little as it
// takes, and made no larger than the area.
TEST(WindowFit, KeptInsideTheAvailableArea) {
    struct Case {
        const char* name;
        QRect frame;
        QRect kept;
    };
    const QRect available(0, 32, 960, 568);  // a panel above
    const QMargins margins(8, 40, 8, 8);
    const Case cases[] = {
        {"inside", {100, 100, 560, 300}, {100, 100, 560, 300}},
        {"15 px below the bottom", {100, 315, 560, 300}, {100, 300, 560, 300}},
        {"right of the edge", {500, 100, 560, 300}, {400, 100, 560, 300}},
        {"above and left", {-30, 0, 560, 300}, {0, 32, 560, 300}},
        {"taller than the area", {100, 100, 560, 700}, {100, 32, 560, 568}},
        {"larger every way", {-5, -5, 2000, 2000}, {0, 32, 960, 568}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowFit::keptInside(c.frame, margins, available), c.kept) << c.name;
        EXPECT_TRUE(available.contains(WindowFit::keptInside(c.frame, margins, available))) << c.name;
    }
}

// On every screen the window's minimum holds the content whole (the inspector
// column yielded) and stays below the size the window opens at.
TEST(WindowFit, TheMinimumHoldsTheContentAndStaysBelowTheOpeningSize) {
    testing::ViewFixture fixture;
    fixture.demo = true;
    testing::FakeUpdateController* controller = nullptr;
    Updater updater{testing::fakeUpdateControllers(&controller), false};
    AppState& state = fixture.make();
    for (const auto& arguments :
         {std::vector<std::string>{"Harrowfen"}, {"Harrowfen", "--rebuildable"}, {"Harrowfen", "--memory"}}) {
        MainView window(state, updater, arguments);
        const QSize opening = window.size();
        window.show();
        QApplication::processEvents();
        const QSize content = window.minimumSizeHint();
        EXPECT_GE(window.minimumSize().width(), content.width()) << arguments.back();
        EXPECT_GE(window.minimumSize().height(), content.height()) << arguments.back();
        EXPECT_LT(window.minimumSize().width(), opening.width()) << arguments.back();
        EXPECT_LT(window.minimumSize().height(), opening.height()) << arguments.back();
        // Another screen of the window asks for its own content.
        window.setRoute(Route::memory());
        QApplication::processEvents();
        EXPECT_GE(window.minimumSize().width(), window.minimumSizeHint().width()) << arguments.back();
    }
}

}  // namespace
}  // namespace harrowfen
