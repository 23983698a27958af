/*
 * Tests for CleanBar, the bar that sums up the selection across every category and starts a
 * confirmed clean. The first tests call its static text helpers on hand-built items. A fixture
 * then puts the bar at the bottom of a column in a shown 800×300 screen, over a store with three
 * rebuildable items and two risky large ones. Each later test changes the selection or the
 * cleaning state and calls flush(), or runs the event loop, before reading labels, buttons and the
 * confirmation QMessageBox. The clean function is either recorded by the fixture or the store's
 * own clean.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

#include "state/AppState.h"
#include "views/ViewFixture.h"
#include "views/disk/CleanBar.h"
#include "views/kit/Confirmation.h"
#include "views/kit/Theme.h"

namespace harrowfen {
namespace {

using testing::item;

// The pointers refer into `items`. They stay valid only while that vector lives and is not
// resized.
std::vector<const CleanItem*> pointers(const std::vector<CleanItem>& items) {
    std::vector<const CleanItem*> result;
    for (const CleanItem& i : items) result.push_back(&i);
    return result;
}

TEST(CleanBarTexts, SummaryReviewAndTitle) {
    struct Case {
        std::vector<Safety> safeties;
        std::int64_t eachSize;
        const char* summary;
        const char* review;
        const char* title;
    };
    // Worked cases. 3 × 500 = 1500 bytes shows as "2 KB", and 2 × 2'000'000'000 shows as "4 GB".
    // The review text is empty when nothing is caution or risky. Once risky items exist, the count
    // of items to review is shown even when it is 0.
    const std::vector<Case> cases = {
        {{Safety::safe}, 1'000'000, "1 selected · 1 MB", "", "Clean 1 items (1 MB)?"},
        {{Safety::caution, Safety::caution, Safety::caution},
         500,
         "3 selected · 2 KB",
         "3 to review",
         "Clean 3 items (2 KB)?"},
        {{Safety::risky, Safety::risky},
         2'000'000'000,
         "2 selected · 4 GB",
         "0 to review, 2 risky",
         "Clean 2 items (4 GB)?"},
        {{Safety::caution, Safety::risky, Safety::safe},
         0,
         "3 selected · Zero KB",
         "1 to review, 1 risky",
         "Clean 3 items (Zero KB)?"},
    };
    for (const Case& c : cases) {
        std::vector<CleanItem> items;
        for (Safety safety : c.safeties) {
            // Ids are "/h/0", "/h/1" and so on, taken from the size of the vector before each
            // push.
            items.push_back(item("/h/" + std::to_string(items.size()), DiskCategory::large, c.eachSize, safety));
        }
        const CleanBar::Summary summary = CleanBar::summarize(pointers(items));
        EXPECT_EQ(CleanBar::summaryText(summary).toStdString(), c.summary);
        EXPECT_EQ(CleanBar::reviewText(summary).toStdString(), c.review);
        EXPECT_EQ(CleanBar::confirmTitle(summary).toStdString(), c.title);
    }
}

TEST(CleanBarTexts, ConfirmMessage) {
    const std::string trashWording =
        "Move to Trash lets you restore things, but space is only freed after you empty the Trash. Delete "
        "Immediately frees space now and can't be undone.";
    const std::string toolWording = "These items are removed by their owning tool (simctl) or are the Trash itself.";
    const std::string riskyTail =
        "\n\n⚠️ 1 item(s) are marked Risky — they contain data that can't be regenerated.";

    CleanItem runtime = item("runtime", DiskCategory::rebuildable, 10);
    runtime.action = CleanAction::simctlDeleteRuntime("com.apple.runtime");
    CleanItem trash = testing::trashItem(10);
    const CleanItem file = item("/h/file", DiskCategory::large, 10, Safety::risky);

    struct Case {
        std::vector<CleanItem> items;
        std::int64_t risky;
        std::string expected;
    };
    // What Move to Trash cannot keep is named before the user chooses, the Trash first.
    const std::string bothGoForGood =
        "\n\n⚠️ Deleted for good whichever you choose: everything in the Trash (10 bytes), runtime (10 bytes). "
        "This "
        "can't be undone.";
    const std::string runtimeGoesForGood =
        "\n\n⚠️ Deleted for good whichever you choose: runtime (10 bytes). This can't be undone.";
    // With no item that can go to the Trash, the tool wording is used, even for an empty list. A
    // single file switches the message to the trash wording. The items that are gone for good are
    // then listed, the Trash first, and the risky tail is added whenever the risky count passed in
    // is above zero.
    const std::vector<Case> cases = {
        {{}, 0, toolWording},
        {{runtime, trash}, 0, toolWording + bothGoForGood},
        {{runtime, trash, file}, 0, trashWording + bothGoForGood},
        {{file}, 1, trashWording + riskyTail},
        {{runtime}, 1, toolWording + runtimeGoesForGood + riskyTail},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CleanBar::confirmMessage(pointers(c.items), c.risky).toStdString(), c.expected);
    }
}

class CleanBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppState& state = fixture.make();
        // Rebuildable ids are "/h/item0" to "/h/item2", and one of them alone shows as 3 KB. The
        // large ids "/h/large0" and "/h/large1" are risky.
        state.replaceItems(DiskCategory::rebuildable, testing::itemList(DiskCategory::rebuildable, 3, 3000));
        state.replaceItems(DiskCategory::large,
                           testing::itemList(DiskCategory::large, 2, 2'000'000, Safety::risky, "/h/large"));
        // The bar as a screen holds it: at the bottom of a column.
        auto* column = new QVBoxLayout(&screen);
        column->addStretch(1);
        bar = new CleanBar(state);
        column->addWidget(bar);
        bar->setCleanFunction(fixture.recordCleans());
        screen.resize(800, 300);
        screen.show();
    }
    AppState& state() { return *fixture.state; }

    testing::ViewFixture fixture;
    QWidget screen;
    CleanBar* bar = nullptr;
};

TEST_F(CleanBarTest, HiddenWhileNothingSelectedExists) {
    EXPECT_FALSE(bar->isVisible());
    // Ids that match no item are not counted, so the bar stays hidden.
    state().setSelection({"/h/gone", "/h/also-gone"});
    bar->flush();
    EXPECT_FALSE(bar->isVisible()) << "ids without items count for nothing";
    state().toggle("/h/item0");
    bar->flush();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("summaryLabel"))->text(), QStringLiteral("1 selected · 3 KB"));
}

TEST_F(CleanBarTest, CountsTheWholeSelectionAcrossCategories) {
    state().setSelection({"/h/item0", "/h/item1", "/h/large0"});
    bar->flush();
    // 2 small items plus one of 2'000'000 bytes gives 2 MB; large0 is the one risky item, which
    // turns the review label red.
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("summaryLabel"))->text(), QStringLiteral("3 selected · 2 MB"));
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("reviewLabel"))->text(), QStringLiteral("0 to review, 1 risky"));
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("reviewLabel"))->palette().color(QPalette::WindowText),
              theme::textColor(theme::ColorRole::red));
    EXPECT_EQ(bar->cleanButton()->text(), QStringLiteral("Clean 2 MB"));
}

TEST_F(CleanBarTest, DeselectAllEmptiesTheWholeSelection) {
    state().setSelection({"/h/item0", "/h/large1"});
    bar->flush();
    // The click clears every id, including large1 from another category.
    QTest::mouseClick(bar->findChild<QPushButton*>(QStringLiteral("deselectButton")), Qt::LeftButton);
    EXPECT_TRUE(state().selection().empty());
    bar->flush();
    EXPECT_FALSE(bar->isVisible());
}

// The room a button's style leaves for its label (symbol and text).
int labelRoom(const QPushButton& button) {
    // Fills the option the way the button paints it, so the style returns the real width left for
    // the symbol and text.
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    return button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button).width();
}

// However narrow the pane, every button of the bar shows its whole label
// inside the bar ("Clean 26 MB" loses no letter), the Clean button's label at
// least 130 wide; where the row cannot hold them beside the summary, the
// buttons go below it.
TEST_F(CleanBarTest, EveryButtonShowsItsWholeLabelInANarrowPane) {
    // A long name exercises elision in the summary, while the button label must still fit whole.
    state().replaceItems(DiskCategory::installers, {testing::item("/h/google-chrome-stable_126.0.6478.126-1_amd64.deb",
                                                                  DiskCategory::installers, 26'000'000)});
    state().setSelection({"/h/google-chrome-stable_126.0.6478.126-1_amd64.deb"});
    for (const bool cleaning : {false, true}) {
        state().setCleaning(cleaning);
        state().setCleanProgress({2, 5});
        for (const int width : {800, 420, 320}) {
            screen.resize(width, 300);
            bar->flush();
            // Several passes let layout changes posted by earlier passes settle before the buttons
            // are measured.
            for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
            const std::string at = std::to_string(width) + (cleaning ? " while cleaning" : "");
            EXPECT_EQ(bar->cleanButton()->text(),
                      cleaning ? QStringLiteral("Cleaning…") : QStringLiteral("Clean 26 MB"));
            for (const QPushButton* button : bar->findChildren<QPushButton*>()) {
                if (!button->isVisible()) continue;
                const std::string what = button->text().toStdString() + " at " + at;
                // Allows the icon's width plus 4 for the gap between symbol and text.
                const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
                EXPECT_GE(labelRoom(*button), icon + button->fontMetrics().horizontalAdvance(button->text())) << what;
                // The button's rectangle in bar coordinates must lie inside the bar, so nothing is
                // cut off at its edge.
                const QRect rect(button->mapTo(bar, QPoint(0, 0)), button->size());
                EXPECT_TRUE(bar->rect().contains(rect)) << what;
            }
            EXPECT_GE(labelRoom(*bar->cleanButton()), 130) << at;
        }
    }
}

TEST_F(CleanBarTest, WhileCleaningTheCleanButtonWaits) {
    state().setSelection({"/h/item0"});
    state().setCleaning(true);
    bar->flush();
    EXPECT_EQ(bar->cleanButton()->text(), QStringLiteral("Cleaning…"));
    EXPECT_FALSE(bar->cleanButton()->isEnabled());
    // Deselect stays usable during a clean; only Clean waits.
    EXPECT_TRUE(bar->findChild<QPushButton*>(QStringLiteral("deselectButton"))->isEnabled());
}

TEST_F(CleanBarTest, ConfirmationAnswersHandTheDrawnItemsToTheClean) {
    struct Case {
        const char* button;
        bool cleans;
        bool permanently;
    };
    // Move to Trash cleans without permanent deletion, Delete Immediately cleans permanently, and
    // Cancel hands nothing to the clean.
    for (const Case& c :
         {Case{"Move to Trash", true, false}, Case{"Delete Immediately", true, true}, Case{"Cancel", false, false}}) {
        fixture.cleans.clear();
        state().setSelection({"/h/item2", "/h/large0"});
        bar->flush();
        QTest::mouseClick(bar->cleanButton(), Qt::LeftButton);
        QMessageBox* box = bar->confirmation();
        ASSERT_NE(box, nullptr);
        // item 2 and large0 sum to 2 MB, and large0 adds the risky tail.
        EXPECT_EQ(box->text(), QStringLiteral("Clean 2 items (2 MB)?"));
        EXPECT_TRUE(box->informativeText().endsWith(
            QStringLiteral("⚠️ 1 item(s) are marked Risky — they contain data that can't be regenerated.")));
        ASSERT_NE(confirmationButton(box, QString::fromUtf8(c.button)), nullptr);
        confirmationButton(box, QString::fromUtf8(c.button))->click();
        // Lets the dialog finish closing, after which confirmation() returns null.
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->confirmation(), nullptr) << c.button;
        ASSERT_EQ(fixture.cleans.size(), c.cleans ? 1u : 0u) << c.button;
        if (!c.cleans) continue;
        const auto& [items, permanently] = fixture.cleans.front();
        EXPECT_EQ(permanently, c.permanently);
        std::set<std::string> ids;
        for (const CleanItem& i : items) ids.insert(i.id);
        EXPECT_EQ(ids, (std::set<std::string>{"/h/item2", "/h/large0"}));
    }
}

// "Select all safe items" takes the Trash item along: the dialog then says,
// before the choice, that the Trash is emptied for good; without it, it does not.
TEST_F(CleanBarTest, TheDialogSaysWhenTheTrashIsEmptiedForGood) {
    std::vector<CleanItem> rebuildable = state().items(DiskCategory::rebuildable);
    rebuildable.push_back(testing::trashItem(1'200'000'000));
    state().replaceItems(DiskCategory::rebuildable, rebuildable);
    const QString warning = QStringLiteral(
        "⚠️ Deleted for good whichever you choose: everything in the Trash (1.2 GB). This can't be undone.");
    for (const bool withTrash : {true, false}) {
        state().setSelection({});
        // selectSafe with no category selects the safe items of every category, the Trash item
        // with them. Toggling "trash" then drops that item again.
        state().selectSafe(std::nullopt);
        if (!withTrash) state().toggle("trash");
        bar->flush();
        QTest::mouseClick(bar->cleanButton(), Qt::LeftButton);
        QMessageBox* box = bar->confirmation();
        ASSERT_NE(box, nullptr);
        // The rebuildable files remain, so the message opens with the trash wording either way.
        EXPECT_TRUE(box->informativeText().startsWith(QStringLiteral("Move to Trash lets you restore things")));
        EXPECT_EQ(box->informativeText().contains(warning), withTrash) << box->informativeText().toStdString();
        confirmationButton(box, QStringLiteral("Cancel"))->click();
        QCoreApplication::processEvents();
    }
}

TEST_F(CleanBarTest, ASelectionChangeWhileConfirmingIsWhatGetsCleaned) {
    state().setSelection({"/h/item0"});
    bar->flush();
    QTest::mouseClick(bar->cleanButton(), Qt::LeftButton);
    ASSERT_NE(bar->confirmation(), nullptr);
    // The bar is not flushed, yet the answer cleans both items. The items are read when the answer
    // comes, not when the dialog opened.
    state().toggle("/h/item1");  // not drawn yet when the answer comes
    confirmationButton(bar->confirmation(), QStringLiteral("Move to Trash"))->click();
    ASSERT_EQ(fixture.cleans.size(), 1u);
    EXPECT_EQ(fixture.cleans.front().first.size(), 2u);
}

TEST_F(CleanBarTest, ABurstOfSelectionChangesRedrawsOnce) {
    const int before = bar->refreshes();
    // An odd number of toggles leaves item 0 selected at the end.
    for (int i = 0; i < 10'001; ++i) state().toggle("/h/item0");
    EXPECT_EQ(bar->refreshes(), before) << "nothing is drawn inside the burst";
    QCoreApplication::processEvents();
    // The whole burst is drawn once, on the next turn of the event loop.
    EXPECT_EQ(bar->refreshes(), before + 1);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->findChild<QLabel*>(QStringLiteral("summaryLabel"))->text(), QStringLiteral("1 selected · 3 KB"));
}

TEST_F(CleanBarTest, ALongCleanShowsItsProgressAndStopsBetweenItems) {
    // The store's own clean, held before its first item.
    bar->setCleanFunction(storeClean(state()));
    state().setSelection({"/h/item0", "/h/item1"});
    bar->flush();
    auto* progress = bar->findChild<QLabel*>(QStringLiteral("progressLabel"));
    auto* stop = bar->findChild<QPushButton*>(QStringLiteral("stopButton"));
    EXPECT_FALSE(progress->isVisible());
    EXPECT_FALSE(stop->isVisible());

    bar->cleanButton()->click();
    // The held clean sets cleaning at once but runs no item until the held jobs run.
    confirmationButton(bar->confirmation(), QStringLiteral("Delete Immediately"))->click();
    ASSERT_TRUE(state().cleaning());
    state().setCleanProgress({1, 2});
    bar->flush();
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->text(), QStringLiteral("1 of 2 items done"));
    ASSERT_TRUE(stop->isVisible());
    QTest::mouseClick(stop, Qt::LeftButton);
    // After the click, Stop is disabled until the clean ends.
    EXPECT_FALSE(stop->isEnabled());

    while (!fixture.held->jobs.empty()) fixture.held->runNext();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !state().cleaning(); }));
    bar->flush();
    // Stopping before the first item leaves both items untouched, and the toast says so.
    EXPECT_EQ(state().toast(), "Cleaned 0 items. Stopped \u2014 2 items left as they were.");
    EXPECT_FALSE(stop->isVisible());
    EXPECT_TRUE(stop->isEnabled());
    // Unlike the item count, the progress text uses the singular for 1.
    EXPECT_EQ(CleanBar::progressText(0, 1), QStringLiteral("0 of 1 item done"));
}

}  // namespace
}  // namespace harrowfen
