/*
 * Tests the sidebar built over a ViewFixture store: its row order and unselectable section titles,
 * what each disk category row shows after its title as a scan goes on, the Processes row's
 * pressure dot, the routes reported on selection, and the look of the current row when the
 * keyboard focus arrives. The SidebarTest fixture makes the store and the sidebar in open() and
 * records every routeSelected emission in `reported`. row() flushes the sidebar before reading its
 * model.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <chrono>

#include "state/AppState.h"
#include "views/ViewFixture.h"
#include "views/kit/Theme.h"
#include "views/window/Sidebar.h"
#include "views/window/SidebarModel.h"

namespace harrowfen {
namespace {

using namespace std::chrono_literals;
using Trailing = SidebarEntry::Trailing;

class SidebarTest : public ::testing::Test {
protected:
    // The store is made here, so the tests set fixture fields such as demo or the base memory
    // figures before calling open.
    Sidebar& open() {
        AppState& state = fixture.make();
        sidebar = std::make_unique<Sidebar>(state);
        // The sidebar is the connection's context, so the lambda goes with it; every emission is
        // appended, including an empty route.
        QObject::connect(sidebar.get(), &Sidebar::routeSelected, sidebar.get(),
                         [this](std::optional<Route> route) { reported.push_back(route); });
        sidebar->resize(240, 400);
        sidebar->show();
        return *sidebar;
    }
    AppState& state() { return *fixture.state; }
    const SidebarEntry& row(const Route& route) {
        sidebar->flush();
        // The dereference assumes the route has a row in the model.
        return sidebar->sidebarModel()->entry(*sidebar->sidebarModel()->rowOf(route));
    }
    std::vector<Trailing> categoryTrailing() {
        std::vector<Trailing> all;
        // One entry per category in allDiskCategories order; the tests compare against four.
        for (DiskCategory category : allDiskCategories) all.push_back(row(Route::disk(category)).trailing);
        return all;
    }

    testing::ViewFixture fixture;
    std::unique_ptr<Sidebar> sidebar;
    std::vector<std::optional<Route>> reported;
};

TEST_F(SidebarTest, RowsInOrderWithSectionsThatCannotBeSelected) {
    open();
    const SidebarModel& model = *sidebar->sidebarModel();
    std::vector<QString> titles;
    for (int i = 0; i < model.rowCount(); ++i) titles.push_back(model.entry(i).title);
    EXPECT_EQ(titles, (std::vector<QString>{"Overview", "Disk", "Rebuildable", "Duplicates", "Installers & Archives",
                                            "Large Files", "Memory", "Processes"}));
    // Rows 1 and 6 are the Disk and Memory section titles; with no flags they cannot be selected.
    EXPECT_EQ(model.flags(model.index(1)), Qt::NoItemFlags);
    EXPECT_EQ(model.flags(model.index(6)), Qt::NoItemFlags);
    EXPECT_EQ(model.entry(0).symbol, "gauge.with.dots.needle.67percent");
    EXPECT_EQ(model.entry(7).symbol, "memorychip");
    // The row titled Processes carries Route::memory().
    EXPECT_EQ(model.entry(7).route, Route::memory());
}

TEST_F(SidebarTest, CategoryRowsShowNothingThenSpinnersThenTheirSizes) {
    open();
    // Before any scan the four rows show nothing; scan() turns them all to spinners.
    EXPECT_EQ(categoryTrailing(), std::vector<Trailing>(4, Trailing::none));

    state().scan();
    EXPECT_EQ(categoryTrailing(), std::vector<Trailing>(4, Trailing::spinner));

    // 1,500,000,000 plus 700,000,000 bytes is 2,200,000,000, shown as "2.2 GB" in decimal units;
    // the row shows its size only once the category is also inserted as scanned.
    state().replaceItems(DiskCategory::duplicates, {testing::item("/h/a", DiskCategory::duplicates, 1'500'000'000),
                                                    testing::item("/h/b", DiskCategory::duplicates, 700'000'000)});
    state().insertScannedCategory(DiskCategory::duplicates);
    EXPECT_EQ(categoryTrailing(),
              (std::vector<Trailing>{Trailing::spinner, Trailing::size, Trailing::spinner, Trailing::spinner}));
    EXPECT_EQ(row(Route::disk(DiskCategory::duplicates)).size, QStringLiteral("2.2 GB"));

    // Idle again with only one category published: the others show nothing.
    state().setScanning(false);
    EXPECT_EQ(categoryTrailing(),
              (std::vector<Trailing>{Trailing::none, Trailing::size, Trailing::none, Trailing::none}));
}

// demo is set before open, so the store is made in demo mode and every row has its size with no
// scan.
TEST_F(SidebarTest, DemoModeShowsEverySizeFromTheStart) {
    fixture.demo = true;
    open();
    EXPECT_EQ(categoryTrailing(), std::vector<Trailing>(4, Trailing::size));
}

struct DotCase {
    std::int32_t pressure;
    NamedColor color;
};

class SidebarDot : public SidebarTest, public ::testing::WithParamInterface<DotCase> {};

TEST_P(SidebarDot, ProcessesRowDotFollowsThePressure) {
    fixture.base.memNow.pressure = GetParam().pressure;
    open();
    EXPECT_EQ(row(Route::memory()).trailing, Trailing::dot);
    EXPECT_EQ(row(Route::memory()).dot, GetParam().color);
}

// Pressure 3 gives green while 2 gives orange, so the colour does not simply rise with the number.
INSTANTIATE_TEST_SUITE_P(Pressures, SidebarDot,
                         ::testing::Values(DotCase{4, NamedColor::red}, DotCase{2, NamedColor::orange},
                                           DotCase{1, NamedColor::green}, DotCase{3, NamedColor::green},
                                           DotCase{0, NamedColor::green}));

TEST_F(SidebarTest, SelectionReportsRoutesAndClearingReportsNone) {
    open();
    sidebar->setRoute(Route::overview());
    EXPECT_TRUE(reported.empty());  // the window's own route is not reported back
    // Row 5 is Large Files; selecting it reports that route once.
    sidebar->selectionModel()->select(sidebar->model()->index(5, 0), QItemSelectionModel::ClearAndSelect);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.back(), Route::disk(DiskCategory::large));
    // Clearing the selection reports an empty route and leaves no selected route.
    sidebar->selectionModel()->clearSelection();
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported.back(), std::nullopt);
    EXPECT_EQ(sidebar->selectedRoute(), std::nullopt);
}

// The sidebar shows where the keyboard is: its current row changes when Tab
// brings the focus to the list, in both appearances (a click shows no ring).
TEST_F(SidebarTest, TheCurrentRowShowsTheKeyboardFocus) {
    // Each appearance gets its own window, store and sidebar; after the loop the light look is
    // applied again.
    for (const theme::Appearance look : {theme::Appearance::light, theme::Appearance::dark}) {
        theme::applyLook(look, true);
        QWidget window;
        auto* before = new QPushButton(QStringLiteral("before"), &window);
        auto* column = new QVBoxLayout(&window);
        column->addWidget(before);
        fixture.make();
        auto* list = new Sidebar(*fixture.state, &window);
        column->addWidget(list);
        window.resize(240, 460);
        window.show();
        QApplication::setActiveWindow(&window);
        list->setRoute(Route::memory());
        // The button takes the focus with a mouse reason, so the list starts unfocused; the Tab
        // press then moves the focus into the list from the keyboard.
        before->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        const QRect current = list->visualRect(list->currentIndex());
        // Only the current row's rectangle is grabbed, before and after the focus change, so the
        // two pictures match in size pixel for pixel.
        const QImage unfocused = list->viewport()->grab(current).toImage();
        QTest::keyClick(before, Qt::Key_Tab);
        QApplication::processEvents();
        ASSERT_TRUE(list->hasFocus());
        const QImage focused = list->viewport()->grab(current).toImage();
        int differing = 0;
        for (int y = 0; y < unfocused.height(); ++y)
            for (int x = 0; x < unfocused.width(); ++x)
                differing += unfocused.pixel(x, y) != focused.pixel(x, y) ? 1 : 0;
        // At least as many pixels must change as the row is wide, about one full line of a ring.
        EXPECT_GE(differing, current.width()) << (look == theme::Appearance::dark ? "dark" : "light");
        delete list;  // before the store it reads
        // The store is released before the next appearance makes a new one.
        fixture.state.reset();
    }
    theme::applyLook(theme::Appearance::light, true);
}

}  // namespace
}  // namespace harrowfen
