/*
 * Drives ItemInspector against a ViewFixture store and a RecordingDesktop. inspect puts one item
 * in the store and builds an inspector whose clean function records each call in fixture.cleans.
 * The tests read the facts, labels and sections by object name, answer the confirmation through
 * confirmationButton, and compare what was recorded. Answering cleans the record the store holds
 * at that moment, and nothing once it is gone. The last test drives a CategoryView to show that an
 * open dialog closes when its item leaves the store.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include "state/AppState.h"
#include "views/DesktopFake.h"
#include "views/ViewFixture.h"
#include "views/disk/CategoryView.h"
#include "views/disk/ItemInspector.h"
#include "views/kit/Confirmation.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/FactRow.h"
#include "views/kit/InfoSection.h"

namespace harrowfen {
namespace {

using testing::item;

// Sorted so the comparison does not depend on the order QMessageBox lays its buttons out in.
QStringList buttonTexts(QMessageBox* box) {
    QStringList texts;
    for (QAbstractButton* button : box->buttons()) texts << button->text();
    texts.sort();
    return texts;
}

class ItemInspectorTest : public ::testing::Test {
protected:
    // state points into fixture, so it stays valid for the whole test.
    void SetUp() override { state = &fixture.make(); }
    std::unique_ptr<ItemInspector> inspect(const CleanItem& shown) {
        // The category is replaced by this one item, so a second inspect in the same test drops
        // the first item.
        state->replaceItems(shown.category, {shown});
        auto inspector = std::make_unique<ItemInspector>(*state, shown, desktop);
        inspector->setCleanFunction(fixture.recordCleans());
        inspector->resize(330, 800);
        return inspector;
    }
    // Each fact reads as "label=value", e.g. "Location=~/Library/Caches/thing".
    QStringList factLabels(const ItemInspector& inspector) {
        QStringList labels;
        for (FactRow* fact : inspector.facts())
            labels << fact->findChild<QLabel*>(QStringLiteral("label"))->text() + "=" +
                          fact->findChild<WrappingText*>()->toPlainText();
        return labels;
    }

    testing::ViewFixture fixture;
    testing::RecordingDesktop desktop;
    AppState* state = nullptr;
};

TEST_F(ItemInspectorTest, EachActionKind) {
    struct Case {
        const char* name;
        CleanAction action;
        bool hasUrl;
        QString removal;
        QStringList dialog;  // sorted
        QString message;
        // Each answer and whether it cleans permanently.
        std::vector<std::pair<QString, bool>> answers;
    };
    // Only the file case offers two answers, trash (not permanent) and immediate delete
    // (permanent). Each other action offers Remove alone, which is permanent and adds the "Deleted
    // for good" paragraph to the message.
    const std::vector<Case> cases = {
        {"file",
         CleanAction::trash("/h/Downloads/big.iso"),
         true,
         "Move to Trash (or delete immediately)",
         {"Cancel", "Delete Immediately", "Move to Trash"},
         "What you lose.",
         {{"Move to Trash", false}, {"Delete Immediately", true}}},
        {"device",
         CleanAction::simctlDeleteDevice("4C0D0000-0000-0000-0000-000000000000"),
         true,
         "xcrun simctl delete",
         {"Cancel", "Remove"},
         "What you lose.\n\nDeleted for good: device (25 MB). This can't be undone.",
         {{"Remove", true}}},
        {"runtime",
         CleanAction::simctlDeleteRuntime("ios-18"),
         false,
         "xcrun simctl runtime delete",
         {"Cancel", "Remove"},
         "What you lose.\n\nDeleted for good: runtime (25 MB). This can't be undone.",
         {{"Remove", true}}},
        {"trash",
         CleanAction::emptyTrash(),
         true,
         "Emptying the Trash",
         {"Cancel", "Remove"},
         "What you lose.\n\nDeleted for good: everything in the Trash (25 MB). This can't be undone.",
         {{"Remove", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 25'000'000 bytes shows as "25 MB" in the dialog title and message.
        CleanItem shown = item(c.name, DiskCategory::rebuildable, 25'000'000);
        shown.action = c.action;
        shown.icon = "cpu";
        shown.lossIfDeleted = "What you lose.";
        // With no url there is no reveal button and no Location fact.
        if (c.hasUrl)
            shown.url = "/h/Library/" + std::string(c.name);
        else
            shown.url.reset();
        auto inspector = inspect(shown);
        EXPECT_EQ(inspector->findChild<QPushButton*>(QStringLiteral("revealButton")) != nullptr, c.hasUrl);
        // "Removed by" is always the last fact and Location the first; the /h prefix is shown as
        // ~.
        EXPECT_EQ(factLabels(*inspector).back(), "Removed by=" + c.removal);
        EXPECT_EQ(factLabels(*inspector).front().startsWith("Location=~/Library/"), c.hasUrl);

        for (const auto& [answer, permanently] : c.answers) {
            // Cleared per answer, so each answer must record exactly one clean.
            fixture.cleans.clear();
            inspector->findChild<QPushButton*>(QStringLiteral("cleanButton"))->click();
            QMessageBox* box = inspector->confirmation();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->text(), QStringLiteral("Clean “") + c.name + QStringLiteral("” (25 MB)?"));
            EXPECT_EQ(box->informativeText(), c.message);
            EXPECT_EQ(buttonTexts(box), c.dialog);
            confirmationButton(box, answer)->click();
            ASSERT_EQ(fixture.cleans.size(), 1u);
            EXPECT_EQ(fixture.cleans[0].first, std::vector<CleanItem>{shown});
            EXPECT_EQ(fixture.cleans[0].second, permanently);
            // The dialog goes away only once events are processed; after that confirmation()
            // returns null.
            QCoreApplication::processEvents();
            EXPECT_EQ(inspector->confirmation(), nullptr);
        }
        // Cancel cleans nothing.
        fixture.cleans.clear();
        inspector->findChild<QPushButton*>(QStringLiteral("cleanButton"))->click();
        confirmationButton(inspector->confirmation(), "Cancel")->click();
        EXPECT_TRUE(fixture.cleans.empty());
    }
}

TEST_F(ItemInspectorTest, FactsSectionsAndAdvice) {
    // Risky safety is what makes the advice text and the last section heading red.
    CleanItem shown = item("/h/Library/Caches/thing", DiskCategory::rebuildable, 1'200'000'000, Safety::risky);
    shown.name = "thing";
    shown.kind = "Cache";
    shown.whatItIs = "What it is.";
    shown.createdBy = "Who made it.";
    shown.lossIfDeleted = "What goes.";
    auto bare = inspect(shown);
    EXPECT_EQ(factLabels(*bare),
              (QStringList{"Location=~/Library/Caches/thing", "Removed by=Move to Trash (or delete immediately)"}));
    EXPECT_EQ(bare->findChild<ElidedLabel*>(QStringLiteral("nameLabel"))->text(), QStringLiteral("thing"));
    EXPECT_EQ(bare->findChild<ElidedLabel*>(QStringLiteral("kindLabel"))->text(), QStringLiteral("Cache"));
    // 1'200'000'000 bytes shows as "1.2 GB".
    EXPECT_EQ(bare->findChild<QLabel*>(QStringLiteral("sizeLabel"))->text(), QStringLiteral("1.2 GB"));
    EXPECT_EQ(bare->findChild<QLabel*>(QStringLiteral("adviceLabel"))->text(),
              QStringLiteral("Keep unless you're sure — removing loses real data"));
    // Three sections, one for each text field set above, in the order shown.
    ASSERT_EQ(bare->sections().size(), 3u);
    EXPECT_EQ(bare->sections()[0]->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(),
              QStringLiteral("WHAT IS IT"));
    EXPECT_EQ(bare->sections()[1]->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(),
              QStringLiteral("WHO CREATED IT"));
    EXPECT_EQ(bare->sections()[2]->findChild<QLabel*>(QStringLiteral("titleLabel"))->text(),
              QStringLiteral("IF YOU DELETE IT"));
    EXPECT_EQ(bare->sections()[2]->findChild<WrappingText*>(QStringLiteral("bodyLabel"))->toPlainText(),
              QStringLiteral("What goes."));
    // Red advice and red "If you delete it" heading for a risky item.
    const QColor red = theme::textColor(theme::ColorRole::red);
    EXPECT_EQ(bare->findChild<QLabel*>(QStringLiteral("adviceLabel"))->palette().color(QPalette::WindowText), red);
    EXPECT_EQ(
        bare->sections()[2]->findChild<QLabel*>(QStringLiteral("titleLabel"))->palette().color(QPalette::WindowText),
        red);

    // Times are taken from the store's clock, so "2 hours ago" and "2 days ago" (48 hours) are
    // stable. Both facts sit between Location and "Removed by".
    shown.modified = state->system().now() - std::chrono::hours(2);
    shown.lastOpened = state->system().now() - std::chrono::hours(48);
    auto dated = inspect(shown);
    EXPECT_EQ(factLabels(*dated),
              (QStringList{"Location=~/Library/Caches/thing", "Modified=2 hours ago", "Last opened=2 days ago",
                           "Removed by=Move to Trash (or delete immediately)"}));
}

TEST_F(ItemInspectorTest, LongNamesAreCutAtTheSecondLineButNotInTheDialog) {
    CleanItem shown = item("/h/long", DiskCategory::large, 10);
    shown.name = std::string(300, 'x');
    auto inspector = inspect(shown);
    // At 200 wide the 300-character name takes exactly two lines, the second ending in an
    // ellipsis.
    const QStringList lines = inspector->findChild<ElidedLabel*>(QStringLiteral("nameLabel"))->shownLines(200);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    inspector->confirm();
    // The dialog title holds the whole name, uncut.
    EXPECT_TRUE(inspector->confirmation()->text().contains(QString(300, 'x')));
}

TEST_F(ItemInspectorTest, CleanWaitsWhileCleaningAndCleansTheCurrentRecord) {
    CleanItem shown = item("/h/a", DiskCategory::large, 10);
    auto inspector = inspect(shown);
    EXPECT_TRUE(inspector->findChild<QPushButton*>(QStringLiteral("cleanButton"))->isEnabled());
    state->setCleaning(true);
    // Events are processed before each check, so an update that reaches the button through queued
    // events is also seen.
    QCoreApplication::processEvents();
    EXPECT_FALSE(inspector->findChild<QPushButton*>(QStringLiteral("cleanButton"))->isEnabled());
    state->setCleaning(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(inspector->findChild<QPushButton*>(QStringLiteral("cleanButton"))->isEnabled());

    // The record changed while the dialog was open: the current one is cleaned.
    inspector->confirm();
    // Same item with only keeperPath changed: what gets cleaned is the record in the store when
    // the answer is given, not the one the inspector was built with.
    CleanItem rewritten = shown;
    rewritten.keeperPath = "/h/kept";
    state->replaceItems(DiskCategory::large, {rewritten});
    confirmationButton(inspector->confirmation(), "Move to Trash")->click();
    ASSERT_EQ(fixture.cleans.size(), 1u);
    EXPECT_EQ(fixture.cleans[0].first, std::vector<CleanItem>{rewritten});

    // Gone from the store: nothing is cleaned.
    fixture.cleans.clear();
    inspector->confirm();
    // The category is emptied before the answer, so even Delete Immediately cleans nothing.
    state->replaceItems(DiskCategory::large, {});
    confirmationButton(inspector->confirmation(), "Delete Immediately")->click();
    EXPECT_TRUE(fixture.cleans.empty());
}

TEST_F(ItemInspectorTest, ShowInFolderHandsThePathToTheDesktop) {
    auto inspector = inspect(item("/h/Downloads/a.dmg", DiskCategory::installers, 10));
    EXPECT_EQ(inspector->findChild<QPushButton*>(QStringLiteral("revealButton"))->text(), "Show in Folder");
    inspector->findChild<QPushButton*>(QStringLiteral("revealButton"))->click();
    EXPECT_EQ(desktop.revealed, std::vector<std::string>{"/h/Downloads/a.dmg"});
}

TEST_F(ItemInspectorTest, TheDialogClosesWhenItsItemLeavesTheStore) {
    state->replaceItems(DiskCategory::large, {item("/h/a", DiskCategory::large, 10)});
    state->insertScannedCategory(DiskCategory::large);
    CategoryView view(*state, DiskCategory::large, nullptr, &desktop);
    view.setCleanFunction(fixture.recordCleans());
    // flush applies pending store changes to the view before the item is focused.
    view.flush();
    view.focusItem("/h/a");
    ASSERT_NE(view.findChild<ItemInspector*>(QStringLiteral("inspector")), nullptr);
    view.findChild<ItemInspector*>(QStringLiteral("inspector"))->confirm();
    // QPointer turns null when the box is destroyed, so the check below works after deletion.
    QPointer<QMessageBox> box = view.findChild<ItemInspector*>(QStringLiteral("inspector"))->confirmation();
    ASSERT_TRUE(box);
    state->replaceItems(DiskCategory::large, {});
    view.flush();
    // Runs pending deleteLater calls, so a box scheduled for deletion is really gone before isNull
    // is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
    EXPECT_TRUE(fixture.cleans.empty());
}

}  // namespace
}  // namespace harrowfen
