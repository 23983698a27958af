/*
 * Exercises the disk Overview screen: Route equality and hashing first, then an OverviewView built
 * over the fake store from ViewFixture. Each test fills in the fixture, calls open() to make the
 * store and show the view, then changes the store through AppState setters or publish(). It calls
 * settle() before reading child widgets found by object name. The view draws store changes on a
 * later, single refresh, so a widget read before settle() still shows the old state. Route
 * requests and clean calls are recorded for checking.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <unordered_set>

#include "state/AppState.h"
#include "views/ViewFixture.h"
#include "views/disk/CategoryGrid.h"
#include "views/disk/MemoryCard.h"
#include "views/disk/OverviewHero.h"
#include "views/disk/OverviewView.h"
#include "views/kit/Confirmation.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/Ring.h"
#include "views/kit/Spinner.h"
#include "views/kit/UsageBar.h"

namespace harrowfen {
namespace {

using namespace std::chrono_literals;
using testing::item;

// Routes compare and hash by kind and category. Two fixed routes plus one per disk category give
// six distinct values, which also shows there are four categories; inserting large a second time
// must not grow the set.
TEST(Route, EqualityAndHashing) {
    const Route large = Route::disk(DiskCategory::large);
    EXPECT_EQ(large, Route::disk(DiskCategory::large));
    EXPECT_EQ(std::hash<Route>{}(large), std::hash<Route>{}(Route::disk(DiskCategory::large)));
    EXPECT_NE(large, Route::disk(DiskCategory::duplicates));
    EXPECT_NE(Route::overview(), Route::memory());
    EXPECT_NE(Route::overview(), Route::disk(DiskCategory::rebuildable));
    std::unordered_set<Route> all = {Route::overview(), Route::memory()};
    for (DiskCategory category : allDiskCategories) all.insert(Route::disk(category));
    all.insert(Route::disk(DiskCategory::large));
    EXPECT_EQ(all.size(), 6u);
}

// Owns the fake store's fixture, the screen under test and every route the screen asked for, in
// emission order.
class OverviewTest : public ::testing::Test {
protected:
    // Builds the store (after the test has set the fixture up) and the screen.
    OverviewView& open() {
        AppState& state = fixture.make();
        view = std::make_unique<OverviewView>(state);
        // Cleans go to the fixture instead of the disk; each recorded entry pairs the items with
        // the permanent flag, as the Trash test reads them.
        view->setCleanFunction(fixture.recordCleans());
        // With the view as context, the connection ends when the view is destroyed.
        QObject::connect(view.get(), &OverviewView::routeRequested, view.get(),
                         [this](Route route) { routes.push_back(route); });
        view->resize(1000, 800);
        // isVisible() is only true for a shown widget whose ancestors are shown, so every
        // visibility check below depends on this.
        view->show();
        QCoreApplication::processEvents();
        return *view;
    }
    AppState& state() { return *fixture.state; }
    OverviewHero& hero() { return *view->findChild<OverviewHero*>(QStringLiteral("hero")); }
    CategoryCard& card(DiskCategory category) {
        // Cards are indexed by the category's enum value, so the grid must keep its cards in
        // DiskCategory order.
        return *view->findChild<CategoryGrid*>(QStringLiteral("grid"))->cards()[static_cast<std::size_t>(category)];
    }
    void settle() {
        // Store changes are drawn on a later refresh, as ABurstOfStoreChangesRefreshesOnce shows;
        // flush() runs it now, then the event pass handles what is still queued.
        view->flush();
        QCoreApplication::processEvents();
    }
    // Both steps are needed: during a scan a card keeps its spinner until its category is in the
    // scanned set, even when it already has items.
    void publish(DiskCategory category, std::vector<CleanItem> list) {
        state().replaceItems(category, std::move(list));
        state().insertScannedCategory(category);
    }

    // Declared before view, so the view is destroyed first while the store it was built on still
    // exists.
    testing::ViewFixture fixture;
    std::unique_ptr<OverviewView> view;
    std::vector<Route> routes;
};

TEST_F(OverviewTest, FirstLaunchShowsTheIntroduction) {
    open();
    EXPECT_TRUE(hero().findChild<QWidget*>(QStringLiteral("introRows"))->isVisible());
    EXPECT_FALSE(hero().findChild<QWidget*>(QStringLiteral("resultRows"))->isVisible());
    EXPECT_EQ(hero().findChild<QPushButton*>(QStringLiteral("scanButton"))->text(), QStringLiteral("Scan Home Folder"));
    EXPECT_TRUE(hero().findChild<QPushButton*>(QStringLiteral("scanButton"))->isEnabled());
    for (DiskCategory category : allDiskCategories) {
        EXPECT_FALSE(card(category).findChild<QLabel*>(QStringLiteral("totalLabel"))->isVisible());
        EXPECT_FALSE(card(category).findChild<Spinner*>(QStringLiteral("spinner"))->isVisible());
        EXPECT_FALSE(card(category).findChild<ElidedLabel*>(QStringLiteral("biggestLabel"))->isVisible());
    }
    EXPECT_FALSE(view->cleanBar()->isVisible());
}

// demo is set before open() because the store is made there; every card then shows a total and a
// biggest item.
TEST_F(OverviewTest, DemoModeOpensOnTheResults) {
    fixture.demo = true;
    open();
    EXPECT_TRUE(hero().findChild<QWidget*>(QStringLiteral("resultRows"))->isVisible());
    EXPECT_TRUE(hero().findChild<QLabel*>(QStringLiteral("scannedLabel"))->isVisible());
    for (DiskCategory category : allDiskCategories) {
        EXPECT_TRUE(card(category).findChild<QLabel*>(QStringLiteral("totalLabel"))->isVisible());
        EXPECT_TRUE(card(category)
                        .findChild<ElidedLabel*>(QStringLiteral("biggestLabel"))
                        ->text()
                        .startsWith(QStringLiteral("Biggest: ")));
    }
}

// The click starts a scan in the store, and every card spins. Publishing one category switches the
// hero to results, still without a scan time since no scan has finished.
TEST_F(OverviewTest, ScanningThenTheFirstPublication) {
    open();
    QTest::mouseClick(hero().findChild<QPushButton*>(QStringLiteral("scanButton")), Qt::LeftButton);
    ASSERT_TRUE(state().scanning());
    settle();
    EXPECT_EQ(hero().findChild<QPushButton*>(QStringLiteral("scanButton"))->text(), QStringLiteral("Scanning…"));
    EXPECT_FALSE(hero().findChild<QPushButton*>(QStringLiteral("scanButton"))->isEnabled());
    for (DiskCategory category : allDiskCategories)
        EXPECT_TRUE(card(category).findChild<Spinner*>(QStringLiteral("spinner"))->isVisible());

    // Two items of 5,000,000 bytes: the card totals 10,000,000 bytes, shown in decimal units as
    // "10 MB", and names item 0 as the biggest.
    publish(DiskCategory::rebuildable, testing::itemList(DiskCategory::rebuildable, 2, 5'000'000));
    settle();
    EXPECT_FALSE(hero().findChild<QWidget*>(QStringLiteral("introRows"))->isVisible());
    EXPECT_TRUE(hero().findChild<QWidget*>(QStringLiteral("resultRows"))->isVisible());
    EXPECT_FALSE(hero().findChild<QLabel*>(QStringLiteral("scannedLabel"))->isVisible())
        << "no scan time before the first scan ends";
    EXPECT_EQ(card(DiskCategory::rebuildable).findChild<QLabel*>(QStringLiteral("totalLabel"))->text(),
              QStringLiteral("10 MB"));
    EXPECT_EQ(card(DiskCategory::rebuildable).findChild<ElidedLabel*>(QStringLiteral("biggestLabel"))->text(),
              QStringLiteral("Biggest: item 0 · 5 MB"));
    EXPECT_TRUE(card(DiskCategory::duplicates).findChild<Spinner*>(QStringLiteral("spinner"))->isVisible());
}

// During a rescan with results already in, the hero keeps the previous total and the relative scan
// time while the cards go back to spinners.
TEST_F(OverviewTest, LaterScanKeepsTheResultsAndShowsSpinners) {
    open();
    publish(DiskCategory::large, testing::itemList(DiskCategory::large, 1, 300'000'000));
    // Two hours before the fake clock's now gives "Scanned 2 hours ago".
    state().setLastScan(state().system().now() - 2h);
    state().setScanning(true);
    // Emptying the scanned set brings back large's spinner and hides its biggest line, although
    // its 300 MB item stays.
    state().setScannedCategories({});
    settle();
    EXPECT_TRUE(hero().findChild<QWidget*>(QStringLiteral("resultRows"))->isVisible());
    EXPECT_EQ(hero().findChild<QLabel*>(QStringLiteral("foundValue"))->text(), QStringLiteral("300 MB"));
    EXPECT_EQ(hero().findChild<QLabel*>(QStringLiteral("scannedLabel"))->text(), QStringLiteral("Scanned 2 hours ago"));
    EXPECT_TRUE(card(DiskCategory::large).findChild<Spinner*>(QStringLiteral("spinner"))->isVisible());
    EXPECT_FALSE(card(DiskCategory::large).findChild<ElidedLabel*>(QStringLiteral("biggestLabel"))->isVisible());
}

TEST_F(OverviewTest, AnEmptyScannedCategory) {
    open();
    // Published with no items: the card is no longer waiting, so it shows a zero total and the
    // empty message instead of a spinner.
    publish(DiskCategory::installers, {});
    settle();
    EXPECT_EQ(card(DiskCategory::installers).findChild<QLabel*>(QStringLiteral("totalLabel"))->text(),
              QStringLiteral("Zero KB"));
    EXPECT_EQ(card(DiskCategory::installers).findChild<ElidedLabel*>(QStringLiteral("biggestLabel"))->text(),
              QStringLiteral("Nothing heavy found 🎉"));
}

// Only safe items count: two caution items leave the button disabled at zero. Two 4,000,000-byte
// safe items and one 2,000,000-byte one give "10 MB", and clicking selects those three.
TEST_F(OverviewTest, SelectAllSafeItems) {
    open();
    publish(DiskCategory::large, testing::itemList(DiskCategory::large, 2, 1'000'000, Safety::caution));
    settle();
    EXPECT_FALSE(hero().findChild<QPushButton*>(QStringLiteral("selectSafeButton"))->isEnabled());
    EXPECT_EQ(hero().findChild<QPushButton*>(QStringLiteral("selectSafeButton"))->text(),
              QStringLiteral("Select all safe items (Zero KB)"));

    publish(DiskCategory::rebuildable, testing::itemList(DiskCategory::rebuildable, 2, 4'000'000));
    publish(DiskCategory::duplicates, testing::itemList(DiskCategory::duplicates, 1, 2'000'000, Safety::safe, "/d"));
    settle();
    EXPECT_EQ(hero().findChild<QPushButton*>(QStringLiteral("selectSafeButton"))->text(),
              QStringLiteral("Select all safe items (10 MB)"));
    QTest::mouseClick(hero().findChild<QPushButton*>(QStringLiteral("selectSafeButton")), Qt::LeftButton);
    EXPECT_EQ(state().selection().size(), 3u);
    settle();
    EXPECT_TRUE(view->cleanBar()->isVisible());
    EXPECT_EQ(view->cleanBar()->findChild<QLabel*>(QStringLiteral("summaryLabel"))->text(),
              QStringLiteral("3 selected · 10 MB"));
}

// Free space picks the headline and ring colour: of 1,000,000,000,000 bytes, 80,000,000,000 free
// gives 0.92 used in orange and 5,000,000,000 free gives 0.995 in red. An all-zero disk gives
// fraction 0 and green.
TEST_F(OverviewTest, HeadlineAndRingFollowTheDisk) {
    struct Case {
        DiskStatus disk;
        const char* headline;
        QColor color;
        const char* available;
        const char* used;
        double fraction;
    };
    open();
    const std::vector<Case> cases = {
        {{0, 0, 0}, "Your disk is in good shape", theme::color(NamedColor::green), "Zero KB", "Zero KB", 0},
        {{1'000'000'000'000, 80'000'000'000, 0},
         "Disk space is getting low",
         theme::color(NamedColor::orange),
         "80 GB",
         "920 GB",
         0.92},
        {{1'000'000'000'000, 5'000'000'000, 0},
         "Your disk is almost full",
         theme::color(NamedColor::red),
         "5 GB",
         "995 GB",
         0.995},
    };
    for (const Case& c : cases) {
        state().setDisk(c.disk);
        publish(DiskCategory::large, {});
        settle();
        EXPECT_EQ(hero().findChild<QLabel*>(QStringLiteral("headlineLabel"))->text().toStdString(), c.headline);
        EXPECT_EQ(hero().findChild<QLabel*>(QStringLiteral("availableLabel"))->text().toStdString(), c.available);
        EXPECT_EQ(hero().findChild<QLabel*>(QStringLiteral("usedValue"))->text().toStdString(), c.used);
        EXPECT_DOUBLE_EQ(hero().findChild<Ring*>(QStringLiteral("ring"))->fraction(), c.fraction);
        EXPECT_EQ(hero().findChild<Ring*>(QStringLiteral("ring"))->color(), c.color) << c.headline;
    }
}

// The trash row follows the trash item's presence anywhere in the list, here between ordinary
// items; 2,340,000,000 bytes reads "2.34 GB".
TEST_F(OverviewTest, TrashRowPresentOnlyWithTheTrashItem) {
    open();
    publish(DiskCategory::rebuildable, testing::itemList(DiskCategory::rebuildable, 2, 4'000'000));
    settle();
    EXPECT_FALSE(hero().findChild<QWidget*>(QStringLiteral("trashRow"))->isVisible());

    std::vector<CleanItem> list = testing::itemList(DiskCategory::rebuildable, 2, 4'000'000);
    list.insert(list.begin() + 1, testing::trashItem(2'340'000'000));
    publish(DiskCategory::rebuildable, list);
    settle();
    EXPECT_TRUE(hero().findChild<QWidget*>(QStringLiteral("trashRow"))->isVisible());
    EXPECT_EQ(hero().findChild<QLabel*>(QStringLiteral("trashText"))->text(),
              QStringLiteral("2.34 GB is waiting in the Trash and still uses disk space."));
    state().setCleaning(true);
    settle();
    EXPECT_FALSE(hero().findChild<QPushButton*>(QStringLiteral("emptyTrashButton"))->isEnabled());
}

// The dialog acts on the trash item shown: Cancel records no clean and drops the dialog. Empty
// Trash sends only that item, not the 9,000,000,000-byte one beside it, as a permanent clean.
TEST_F(OverviewTest, EmptyTrashDialogActsOnTheTrashItemAsDrawn) {
    open();
    const CleanItem trash = testing::trashItem(2'340'000'000);
    publish(DiskCategory::rebuildable, {testing::itemList(DiskCategory::rebuildable, 1, 9'000'000'000)[0], trash});
    settle();

    QTest::mouseClick(hero().findChild<QPushButton*>(QStringLiteral("emptyTrashButton")), Qt::LeftButton);
    ASSERT_NE(hero().emptyTrashConfirmation(), nullptr);
    EXPECT_EQ(hero().emptyTrashConfirmation()->text(), QStringLiteral("Empty the Trash (2.34 GB)?"));
    EXPECT_EQ(hero().emptyTrashConfirmation()->informativeText(),
              QStringLiteral("Everything in the Trash is deleted permanently and can't be put back."));
    confirmationButton(hero().emptyTrashConfirmation(), QStringLiteral("Cancel"))->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(fixture.cleans.empty());
    EXPECT_EQ(hero().emptyTrashConfirmation(), nullptr);

    QTest::mouseClick(hero().findChild<QPushButton*>(QStringLiteral("emptyTrashButton")), Qt::LeftButton);
    confirmationButton(hero().emptyTrashConfirmation(), QStringLiteral("Empty Trash"))->click();
    ASSERT_EQ(fixture.cleans.size(), 1u);
    ASSERT_EQ(fixture.cleans[0].first.size(), 1u);
    EXPECT_EQ(fixture.cleans[0].first[0], trash);
    EXPECT_TRUE(fixture.cleans[0].second) << "permanently";
}

// Clicking a category card or the memory card emits routeRequested, which open() records in click
// order.
TEST_F(OverviewTest, CardsSetTheRoute) {
    open();
    QTest::mouseClick(&card(DiskCategory::installers), Qt::LeftButton);
    QTest::mouseClick(view->findChild<MemoryCard*>(QStringLiteral("memoryCard")), Qt::LeftButton);
    EXPECT_EQ(routes, (std::vector<Route>{Route::disk(DiskCategory::installers), Route::memory()}));
}

// Each case builds its own fixture and screen, since the processes must be in place before make();
// the member fixture goes unused.
TEST_F(OverviewTest, MemoryCardRows) {
    struct Case {
        std::size_t groups;
        std::size_t rows;
    };
    // Zero groups show no rows, yet a click on the card still asks for the memory route.
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{10, 6}}) {
        testing::ViewFixture local;
        for (std::size_t i = 0; i < c.groups; ++i) {
            // Ten groups of 1 GB down to 100 MB.
            local.processes.push_back(testing::process(static_cast<std::int32_t>(100 + i), "app" + std::to_string(i),
                                                       (10 - i) * 100'000'000));
        }
        AppState& store = local.make();
        OverviewView screen(store);
        screen.resize(1000, 800);
        screen.show();
        QCoreApplication::processEvents();
        const MemoryCard& memory = *screen.findChild<MemoryCard*>(QStringLiteral("memoryCard"));
        ASSERT_EQ(memory.shownRows(), c.rows) << c.groups;
        for (std::size_t i = 0; i < c.rows; ++i) {
            const MemoryCard::Row& row = memory.rows()[i];
            EXPECT_EQ(row.name->text().toStdString(), "app" + std::to_string(i));
            // Bars are relative to the heaviest group: row 5 holds 500,000,000 of 1,000,000,000
            // bytes, so 0.5; a lone group's row is 1.0.
            EXPECT_DOUBLE_EQ(row.bar->segments().at(0).fraction, (10.0 - static_cast<double>(i)) / 10.0);
        }
        if (c.rows > 0) {
            EXPECT_EQ(memory.rows()[0].memory->text(), QStringLiteral("1 GB"));
            // rows()[5] exists even when one group is shown, so the card keeps six row slots and
            // hides the spare ones.
            EXPECT_EQ(memory.rows()[5].memory->isVisible(), c.rows == 6);
        }
        bool pressed = false;
        QObject::connect(&screen, &OverviewView::routeRequested, &screen,
                         [&](Route route) { pressed = route == Route::memory(); });
        QTest::mouseClick(screen.findChild<MemoryCard*>(QStringLiteral("memoryCard")), Qt::LeftButton);
        EXPECT_TRUE(pressed) << c.groups;
    }
}

// Boundaries are exact: 413 px still gives one column and 414 two; the cases fit n columns from
// 214n − 14 px on, so 1000 gives four and 1560 seven.
TEST_F(OverviewTest, GridColumnsAdaptToTheWidth) {
    struct Case {
        int width;
        int columns;
    };
    for (const Case c : {Case{100, 1}, Case{413, 1}, Case{414, 2}, Case{628, 3}, Case{1000, 4}, Case{1560, 7}}) {
        EXPECT_EQ(CategoryGrid::columnsFor(c.width), c.columns) << c.width;
    }
}

// A thousand scanning and scanned-set changes cause no refresh until the event loop runs, then
// exactly one; 10,000 selection toggles add none.
TEST_F(OverviewTest, ABurstOfStoreChangesRefreshesOnce) {
    open();
    const int before = view->refreshes();
    for (int i = 0; i < 1000; ++i) {
        state().setScanning(i % 2 == 0);
        state().insertScannedCategory(DiskCategory::large);
    }
    for (int i = 0; i < 10'000; ++i) state().toggle("/h/x");
    EXPECT_EQ(view->refreshes(), before);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->refreshes(), before + 1) << "the selection is the clean bar's, not the screen's";
}

}  // namespace
}  // namespace harrowfen
