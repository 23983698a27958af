/*
 * Tests the main window: which route the launch arguments pick, how choosing in the sidebar swaps
 * the screens and the toolbar search field, and how the scan button behaves through a scan. The
 * update button and the toast are tested too. MainViewTest builds a MainView over the AppState
 * that its ViewFixture makes, plus an Updater wired to a fake update controller, then shows the
 * window and processes events. settle flushes the window and processes events again, and part
 * finds children by object name. Scans queue jobs on fixture.held, which the tests run by hand
 * with runNext.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QToolButton>
#include <chrono>

#include "state/AppState.h"
#include "update/FakeUpdateController.h"
#include "update/Updater.h"
#include "views/ViewFixture.h"
#include "views/disk/CategoryListModel.h"
#include "views/disk/CategoryView.h"
#include "views/disk/OverviewView.h"
#include "views/kit/Toast.h"
#include "views/memory/ProcessesView.h"
#include "views/window/MainView.h"
#include "views/window/ScanButton.h"
#include "views/window/Sidebar.h"
#include "views/window/SidebarModel.h"
#include "views/window/ToastOverlay.h"
#include "views/window/UpdateButton.h"

namespace harrowfen {
namespace {

using namespace std::chrono_literals;
using testing::FakeUpdateController;

struct RouteCase {
    std::vector<std::string> arguments;
    Route route;
};

class InitialRoute : public ::testing::TestWithParam<RouteCase> {};

// initialRoute takes the whole argument list, program name first, and returns a route to compare
// by value.
TEST_P(InitialRoute, FromWholeLaunchArguments) {
    EXPECT_EQ(MainView::initialRoute(GetParam().arguments), GetParam().route);
}

// Only exact flags count. Given --rebuildable then --memory, the result is memory, while
// --memory=1, --rebuildables and --Memory all fall back to the overview.
INSTANTIATE_TEST_SUITE_P(Arguments, InitialRoute,
                         ::testing::Values(RouteCase{{"Harrowfen"}, Route::overview()},
                                           RouteCase{{"Harrowfen", "--rebuildable"},
                                                     Route::disk(DiskCategory::rebuildable)},
                                           RouteCase{{"Harrowfen", "--memory"}, Route::memory()},
                                           RouteCase{{"Harrowfen", "--rebuildable", "--memory"}, Route::memory()},
                                           RouteCase{{"Harrowfen", "--memory=1", "--rebuildables"}, Route::overview()},
                                           RouteCase{{"Harrowfen", "--Memory"}, Route::overview()}));

class MainViewTest : public ::testing::Test {
protected:
    // open makes a fresh state, builds the window over it and the shared updater, and processes
    // events once so the initial route is on screen before the test looks.
    MainView& open(std::vector<std::string> arguments = {"Harrowfen"}, ToastWait::Timing timing = {}) {
        AppState& state = fixture.make();
        window = std::make_unique<MainView>(state, updater, arguments, timing);
        window->show();
        QCoreApplication::processEvents();
        return *window;
    }
    AppState& state() { return *fixture.state; }
    void settle() {
        window->flush();
        QCoreApplication::processEvents();
    }
    // The window's parts, by object name.
    template <class T>
    T* part(const char* name) {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    CategoryView* categoryView() { return part<CategoryView>("category"); }
    ProcessesView* processesView() { return part<ProcessesView>("memory"); }
    QLineEdit* searchField() { return part<QLineEdit>("search"); }
    ToastOverlay* toastOverlay() { return part<ToastOverlay>("toast"); }
    // choose picks a route the way a click would, by making its row current with ClearAndSelect.
    // rowOf is dereferenced, so the route must have a sidebar row.
    void choose(const Route& route) {
        Sidebar& sidebar = *window->sidebar();
        const int row = *sidebar.sidebarModel()->rowOf(route);
        sidebar.selectionModel()->setCurrentIndex(sidebar.model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }

    testing::ViewFixture fixture;
    FakeUpdateController* controller = nullptr;
    // The Updater is built with the address of controller, which it fills; controller is declared
    // first because members are initialised in declaration order.
    Updater updater{fakeUpdateControllers(&controller), false};
    std::unique_ptr<MainView> window;
};

TEST_F(MainViewTest, TheInitialRouteIsSelectedAndShown) {
    open({"Harrowfen", "--rebuildable"});
    EXPECT_EQ(window->route(), Route::disk(DiskCategory::rebuildable));
    EXPECT_EQ(window->sidebar()->selectedRoute(), Route::disk(DiskCategory::rebuildable));
    ASSERT_NE(categoryView(), nullptr);
    EXPECT_EQ(categoryView()->category(), DiskCategory::rebuildable);
}

// One CategoryView object serves every category, while leaving for memory drops it, and coming
// back builds a new one with an empty search.
TEST_F(MainViewTest, OneCategoryScreenAcrossCategoriesANewScreenPerCase) {
    open();
    state().replaceItems(DiskCategory::rebuildable, testing::itemList(DiskCategory::rebuildable, 3, 900));
    ASSERT_NE(window->overview(), nullptr);
    // The overview has no search field; one appears only with a category or the memory screen.
    EXPECT_EQ(searchField(), nullptr);

    choose(Route::disk(DiskCategory::rebuildable));
    CategoryView* category = categoryView();
    ASSERT_NE(category, nullptr);
    EXPECT_EQ(window->overview(), nullptr);
    ASSERT_NE(searchField(), nullptr);
    EXPECT_EQ(searchField()->placeholderText(), QStringLiteral("Filter"));
    EXPECT_EQ(searchField()->width(), 220);
    searchField()->setText(QStringLiteral("item 2"));
    // The field's text filters only after the view's flush; then exactly one row, item2, is left.
    category->flush();
    ASSERT_EQ(category->findChild<CategoryListModel*>(QStringLiteral("model"))->rowCount(),
              1);  // the window's field filters the screen
    EXPECT_EQ(category->findChild<CategoryListModel*>(QStringLiteral("model"))->item(0)->id, "/h/item2");
    searchField()->setText(QStringLiteral("item"));
    // An item is focused here so the switch below can show that a new category drops the focus.
    category->focusItem("/h/item1");

    choose(Route::disk(DiskCategory::large));
    // The same object is reused: its category changes and its focus is cleared, while its search
    // and the field's text stay as they were.
    EXPECT_EQ(categoryView(), category);
    EXPECT_EQ(category->category(), DiskCategory::large);
    EXPECT_EQ(category->focused(), std::nullopt);
    EXPECT_EQ(category->search(), QStringLiteral("item"));
    EXPECT_EQ(searchField()->text(), QStringLiteral("item"));  // the field keeps its text

    choose(Route::memory());
    ASSERT_NE(processesView(), nullptr);
    EXPECT_EQ(categoryView(), nullptr);
    ASSERT_NE(searchField(), nullptr);
    EXPECT_EQ(searchField()->placeholderText(), QStringLiteral("Find process"));
    // On the memory screen the same field feeds the processes view's search, with a different
    // placeholder.
    searchField()->setText(QStringLiteral("code"));
    EXPECT_EQ(processesView()->search(), QStringLiteral("code"));

    // Back to a category: a new screen, with an empty search.
    choose(Route::disk(DiskCategory::duplicates));
    ASSERT_NE(categoryView(), nullptr);
    EXPECT_EQ(categoryView()->search(), QString());
    EXPECT_EQ(searchField()->text(), QString());
}

TEST_F(MainViewTest, ClearingTheSelectionShowsTheOverviewWithNoRowSelected) {
    open({"Harrowfen", "--memory"});
    // Clearing the sidebar selection leaves no route at all, and the window falls back to the
    // overview.
    window->sidebar()->selectionModel()->clearSelection();
    EXPECT_EQ(window->route(), std::nullopt);
    EXPECT_EQ(window->sidebar()->selectedRoute(), std::nullopt);
    EXPECT_NE(window->overview(), nullptr);
}

TEST_F(MainViewTest, OverviewCardsChangeTheRoute) {
    open();
    // The overview's signal is emitted directly, so both the route and the sidebar row must follow
    // it.
    emit window->overview()->routeRequested(Route::disk(DiskCategory::installers));
    EXPECT_EQ(window->route(), Route::disk(DiskCategory::installers));
    EXPECT_EQ(window->sidebar()->selectedRoute(), Route::disk(DiskCategory::installers));
    ASSERT_NE(categoryView(), nullptr);
    EXPECT_EQ(categoryView()->category(), DiskCategory::installers);
}

struct ScanControlCase {
    bool scanning;
    bool scannedBefore;
    const char* label;
    const char* symbol;
    bool shortcut;
};

class ScanControl : public ::testing::TestWithParam<ScanControlCase> {};

TEST_P(ScanControl, LabelSymbolAndShortcut) {
    const ScanControlCase& c = GetParam();
    const auto look =
        scanControlLook(c.scanning, c.scannedBefore ? std::optional<TimePoint>(TimePoint{}) : std::nullopt);
    EXPECT_EQ(look.label, QString::fromUtf8(c.label));
    EXPECT_EQ(std::string(look.symbol), c.symbol);
    EXPECT_EQ(look.shortcut, c.shortcut);
}

// The shortcut is offered only while idle. While scanning the label is Stop whether or not an
// earlier scan exists, and only the idle label tells first scan from rescan.
INSTANTIATE_TEST_SUITE_P(States, ScanControl,
                         ::testing::Values(ScanControlCase{false, false, "Scan Disk", "doc.viewfinder", true},
                                           ScanControlCase{false, true, "Rescan", "doc.viewfinder", true},
                                           ScanControlCase{true, false, "Stop", "stop.circle", false},
                                           ScanControlCase{true, true, "Stop", "stop.circle", false}));

TEST_F(MainViewTest, StopOnlyFlagsTheScanAndCtrlRDuringAScanStartsNothing) {
    open();
    ScanButton& button = *part<ScanButton>("scan");
    EXPECT_EQ(button.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));

    // Jobs are counted first, so the click must add exactly one.
    const std::size_t jobs = fixture.held->jobs.size();
    button.click();  // what Ctrl+R does while the button offers a scan
    ASSERT_TRUE(state().scanning());
    ASSERT_EQ(fixture.held->jobs.size(), jobs + 1);
    settle();
    EXPECT_EQ(button.text(), QStringLiteral("Stop"));
    EXPECT_TRUE(button.shortcut().isEmpty());

    // Ctrl+R now reaches nothing; a scan request during the scan starts nothing either.
    state().scan();
    EXPECT_FALSE(state().cancelFlag()->cancelled.load());
    EXPECT_EQ(fixture.held->jobs.size(), jobs + 1);

    // A second click now stops the scan: it sets the cancel flag, but the label stays Stop until
    // the queued job has run.
    button.click();
    EXPECT_TRUE(state().cancelFlag()->cancelled.load());
    settle();
    EXPECT_EQ(button.text(), QStringLiteral("Stop"));  // until the scan has returned

    while (!fixture.held->jobs.empty()) fixture.held->runNext();
    ASSERT_TRUE(testing::processEventsUntil([this] { return !state().scanning(); }));
    settle();
    EXPECT_EQ(button.text(), QStringLiteral("Rescan"));
    EXPECT_EQ(button.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
}

TEST_F(MainViewTest, InDemoModeTheScanControlStartsNothing) {
    // Demo mode is set before open, so the state it makes is a demo one, in which the scan control
    // queues nothing.
    fixture.demo = true;
    open();
    const std::size_t jobs = fixture.held->jobs.size();
    part<ScanButton>("scan")->click();
    EXPECT_FALSE(state().scanning());
    EXPECT_EQ(fixture.held->jobs.size(), jobs);
}

TEST_F(MainViewTest, TheUpdateButtonShowsOnlyOnceAnUpdateIsReady) {
    open();
    UpdateButton& button = *part<UpdateButton>("update");
    EXPECT_FALSE(button.isVisible());
    int installs = 0;
    // The version text holds markup characters, which the tooltip must show escaped.
    controller->sendReadyNotice(QStringLiteral("2.1 <b>"), [&] { ++installs; });
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.text(), QStringLiteral("Restart to Update"));
    EXPECT_TRUE(
        button.toolTip().contains(QStringLiteral("Harrowfen 2.1 &lt;b&gt; is downloaded. Restart to install it.")));
    button.click();
    EXPECT_EQ(installs, 1);
}

TEST_F(MainViewTest, TheToastShowsTheTextAndItsCloseButtonClearsIt) {
    open();
    // With animation off, the toast is added and removed at once, so it can be checked right away.
    toastOverlay()->setAnimated(false);
    state().setToast("Moved 3 items to the Trash");
    ASSERT_NE(toastOverlay()->toast(), nullptr);
    EXPECT_EQ(toastOverlay()->shownText(), QStringLiteral("Moved 3 items to the Trash"));
    toastOverlay()->toast()->findChild<QToolButton*>(QStringLiteral("closeButton"))->click();
    EXPECT_EQ(state().toast(), std::nullopt);
    EXPECT_EQ(toastOverlay()->toast(), nullptr);
}

TEST_F(MainViewTest, ClosingTheWindowClearsTheToast) {
    open();
    state().setToast("Cleaned");
    window->close();
    EXPECT_EQ(state().toast(), std::nullopt);
}

TEST_F(MainViewTest, TheToastGoesAfterItsWait) {
    // A 40 ms wait: the state's toast must clear first, and then the overlay must hide, each
    // awaited in turn.
    open({"Harrowfen"}, ToastWait::Timing{40ms, {}});
    state().setToast("Cleaned");
    EXPECT_TRUE(testing::processEventsUntil([this] { return !state().toast(); }));
    EXPECT_TRUE(testing::processEventsUntil([this] { return !toastOverlay()->isVisible(); }));
}

}  // namespace
}  // namespace harrowfen
