/*
 * Widget tests for CategoryView, driven through the AppState store. Each test publishes items into
 * the store and builds the view with a RecordingDesktop and a recorded clean function. It then
 * changes the store, the search or the list's current row, and calls flush() so the view applies
 * what is pending. Finally it reads child widgets by object name. The tests follow the placeholder
 * through the scan states and the focused item through searches, store rewrites and category
 * switches. Further tests cover the select and context menus, checkbox clicks, duplicate sections,
 * and the model's consistency under QAbstractItemModelTester.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "state/AppState.h"
#include "views/DesktopFake.h"
#include "views/ViewFixture.h"
#include "views/disk/CategoryHeader.h"
#include "views/disk/CategoryListModel.h"
#include "views/disk/CategoryRowDelegate.h"
#include "views/disk/CategoryView.h"
#include "views/disk/ItemInspector.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/EmptyStatePanel.h"

namespace harrowfen {
namespace {

using testing::item;
using testing::itemList;

class CategoryViewTest : public ::testing::Test {
protected:
    // state points into the fixture, which make() sets up for this test.
    void SetUp() override { state = &fixture.make(); }

    // The category's list, scanned.
    void publish(DiskCategory category, std::vector<CleanItem> list) {
        // Both steps are needed. Items alone leave the category unscanned, and the view then shows
        // the "Not scanned yet" placeholder instead of the list.
        state->replaceItems(category, std::move(list));
        state->insertScannedCategory(category);
    }
    CategoryView& makeView(DiskCategory category) {
        // The view has no parent and is owned by `view`. &desktop receives Show in Folder and Copy
        // Path, so they can be checked without a real desktop.
        view = std::make_unique<CategoryView>(*state, category, nullptr, &desktop);
        view->setCleanFunction(fixture.recordCleans());
        view->resize(1200, 800);
        // Applies the initial state before any test reads a child widget.
        view->flush();
        return *view;
    }
    std::vector<std::string> shownIds() const {
        std::vector<std::string> ids;
        // Skips rows whose item() is null, so section title rows in the duplicates category do not
        // count as shown items.
        for (int row = 0; row < view->findChild<CategoryListModel*>(QStringLiteral("model"))->rowCount(); ++row)
            if (const CleanItem* shown = view->findChild<CategoryListModel*>(QStringLiteral("model"))->item(row))
                ids.push_back(shown->id);
        return ids;
    }
    QStringList menuTexts(const std::string& id) {
        QStringList texts;
        // The menu is rebuilt for each call, so its entries reflect the selection at that moment
        // (Select versus Deselect).
        const auto menu = view->contextMenu(id);
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) texts << action->text();
        return texts;
    }
    void trigger(const std::string& id, const QString& text) {
        const auto menu = view->contextMenu(id);
        // Triggers every action whose text matches; a text that matches nothing does nothing.
        for (QAction* action : menu->actions())
            if (action->text() == text) action->trigger();
    }

    testing::ViewFixture fixture;
    testing::RecordingDesktop desktop;
    AppState* state = nullptr;
    // Members are destroyed in reverse order, so the view goes before the desktop and the fixture
    // it refers to.
    std::unique_ptr<CategoryView> view;
};

TEST_F(CategoryViewTest, PlaceholdersAndHeaderFollowTheScan) {
    // Nothing is published yet, so the category has never been scanned.
    makeView(DiskCategory::large);
    // Not scanned: the category's symbol and subtitle, "Scan Disk", no figures.
    EXPECT_EQ(view->content(), CategoryView::Content::notScanned);
    EXPECT_EQ(view->findChild<EmptyStatePanel*>(QStringLiteral("placeholder"))
                  ->findChild<QLabel*>(QStringLiteral("titleLabel"))
                  ->text(),
              QStringLiteral("Not scanned yet"));
    EXPECT_EQ(view->findChild<EmptyStatePanel*>(QStringLiteral("placeholder"))->symbol(),
              std::string(icon(DiskCategory::large)));
    EXPECT_EQ(view->findChild<EmptyStatePanel*>(QStringLiteral("placeholder"))
                  ->findChild<QLabel*>(QStringLiteral("descriptionLabel"))
                  ->text(),
              QString::fromUtf8(subtitle(DiskCategory::large)));
    EXPECT_FALSE(view->findChild<EmptyStatePanel*>(QStringLiteral("placeholder"))
                     ->findChild<QPushButton*>(QStringLiteral("button"))
                     ->isHidden());
    EXPECT_EQ(view->findChild<EmptyStatePanel*>(QStringLiteral("placeholder"))
                  ->findChild<QPushButton*>(QStringLiteral("button"))
                  ->text(),
              QStringLiteral("Scan Disk"));
    // Until the category is scanned, the header hides its total and count.
    EXPECT_FALSE(view->findChild<CategoryHeader*>(QStringLiteral("header"))->figuresShown());

    // Scanning: the store's progress text, no button.
    state->setScanning(true);
    // The description label shows the store's scan status word for word.
    state->setScanStatus("Looking at Library…");
    view->flush();
    EXPECT_EQ(view->content(), CategoryView::Content::scanning);
    EXPECT_EQ(view->findChild<EmptyStatePanel*>(QStringLiteral("placeholder"))
                  ->findChild<QLabel*>(QStringLiteral("titleLabel"))
                  ->text(),
              QStringLiteral("Scanning…"));
    EXPECT_EQ(view->findChild<EmptyStatePanel*>(QStringLiteral("placeholder"))
                  ->findChild<QLabel*>(QStringLiteral("descriptionLabel"))
                  ->text(),
              QStringLiteral("Looking at Library…"));
    EXPECT_TRUE(view->findChild<EmptyStatePanel*>(QStringLiteral("placeholder"))
                    ->findChild<QPushButton*>(QStringLiteral("button"))
                    ->isHidden());

    // Scanned and empty: "Nothing heavy here"; the header shows zero.
    state->setScanning(false);
    // The category is now scanned and has no items, so the content is nothingHeavy with its own
    // symbol. The header figures read zero.
    state->insertScannedCategory(DiskCategory::large);
    view->flush();
    EXPECT_EQ(view->content(), CategoryView::Content::nothingHeavy);
    EXPECT_EQ(view->findChild<EmptyStatePanel*>(QStringLiteral("placeholder"))
                  ->findChild<QLabel*>(QStringLiteral("titleLabel"))
                  ->text(),
              QStringLiteral("Nothing heavy here"));
    EXPECT_EQ(view->findChild<EmptyStatePanel*>(QStringLiteral("placeholder"))
                  ->findChild<QLabel*>(QStringLiteral("descriptionLabel"))
                  ->text(),
              QStringLiteral("No items above the size threshold."));
    EXPECT_EQ(view->findChild<EmptyStatePanel*>(QStringLiteral("placeholder"))->symbol(), "checkmark.seal");
    EXPECT_TRUE(view->findChild<CategoryHeader*>(QStringLiteral("header"))->figuresShown());
    EXPECT_EQ(view->findChild<CategoryHeader*>(QStringLiteral("header"))
                  ->findChild<QLabel*>(QStringLiteral("totalLabel"))
                  ->text(),
              QStringLiteral("Zero KB"));
    EXPECT_EQ(view->findChild<CategoryHeader*>(QStringLiteral("header"))
                  ->findChild<QLabel*>(QStringLiteral("countLabel"))
                  ->text(),
              QStringLiteral("0 items"));

    // One item: the list; "1 items".
    state->replaceItems(DiskCategory::large, itemList(DiskCategory::large, 1, 5'000'000));
    // A single item of 5'000'000 bytes switches the content to the list.
    view->flush();
    EXPECT_EQ(view->content(), CategoryView::Content::list);
    EXPECT_EQ(view->findChild<CategoryHeader*>(QStringLiteral("header"))
                  ->findChild<QLabel*>(QStringLiteral("countLabel"))
                  ->text(),
              QStringLiteral("1 items"));

    // A search without a match: the empty panel, the header still full.
    view->setSearch("zzz");
    // "zzz" hides the only row, so the content falls back to nothingHeavy. The header still totals
    // the whole category: 5 MB and 1 items.
    view->flush();
    EXPECT_EQ(view->content(), CategoryView::Content::nothingHeavy);
    EXPECT_EQ(view->findChild<CategoryHeader*>(QStringLiteral("header"))
                  ->findChild<QLabel*>(QStringLiteral("totalLabel"))
                  ->text(),
              QStringLiteral("5 MB"));
    EXPECT_EQ(view->findChild<CategoryHeader*>(QStringLiteral("header"))
                  ->findChild<QLabel*>(QStringLiteral("countLabel"))
                  ->text(),
              QStringLiteral("1 items"));
}

TEST_F(CategoryViewTest, ScanDiskStartsAScan) {
    // The button is clicked in the notScanned state. The store reports scanning right after the
    // click, with no flush in between.
    makeView(DiskCategory::large);
    view->findChild<EmptyStatePanel*>(QStringLiteral("placeholder"))
        ->findChild<QPushButton*>(QStringLiteral("button"))
        ->click();
    EXPECT_TRUE(state->scanning());
}

TEST_F(CategoryViewTest, FocusSurvivesSearchesAndStoreChangesAndClearsOnCategorySwitch) {
    // Items are named "item N" with ids "/h/itemN". The installers get ids "/h/instN" but the same
    // names, which is why "item" matches them later.
    publish(DiskCategory::large, itemList(DiskCategory::large, 5, 1000));
    publish(DiskCategory::installers, itemList(DiskCategory::installers, 3, 1000, Safety::safe, "/h/inst"));
    makeView(DiskCategory::large);

    // Selecting a row focuses it and shows it in the inspector.
    view->findChild<QListView*>(QStringLiteral("listView"))
        ->setCurrentIndex(view->findChild<CategoryListModel*>(QStringLiteral("model"))->index(2));
    // Setting the list's current index is enough to set the focused id; no flush is needed.
    ASSERT_TRUE(view->focused());
    EXPECT_EQ(*view->focused(), "/h/item2");
    ASSERT_NE(view->findChild<ItemInspector*>(QStringLiteral("inspector")), nullptr);
    EXPECT_EQ(view->findChild<ItemInspector*>(QStringLiteral("inspector"))->item().id, "/h/item2");

    // A search that hides the row keeps the inspector on the item.
    view->setSearch("item 4");
    view->flush();
    // Only "item 4" matches, yet the inspector stays on item 2 because focus is kept by id, not by
    // row.
    EXPECT_EQ(shownIds(), std::vector<std::string>{"/h/item4"});
    ASSERT_NE(view->findChild<ItemInspector*>(QStringLiteral("inspector")), nullptr);
    EXPECT_EQ(view->findChild<ItemInspector*>(QStringLiteral("inspector"))->item().id, "/h/item2");
    // Back without a search: the row is selected again.
    view->setSearch("");
    view->flush();
    // Once the search is cleared, row 2 becomes current and selected again from the kept id.
    EXPECT_EQ(view->findChild<QListView*>(QStringLiteral("listView"))->currentIndex().row(), 2);
    EXPECT_TRUE(view->findChild<QListView*>(QStringLiteral("listView"))
                    ->selectionModel()
                    ->isSelected(view->findChild<CategoryListModel*>(QStringLiteral("model"))->index(2)));

    // The item leaves the store: "Select an item"; it comes back: shown again.
    std::vector<CleanItem> list = state->items(DiskCategory::large);
    const CleanItem focusedItem = list[2];
    list.erase(list.begin() + 2);
    state->replaceItems(DiskCategory::large, list);
    view->flush();
    // While the item is absent, the inspector widget is gone but focused() still holds its id.
    // That is what lets it come back when the item returns.
    EXPECT_EQ(view->findChild<ItemInspector*>(QStringLiteral("inspector")), nullptr);
    EXPECT_EQ(*view->focused(), "/h/item2");
    list.insert(list.begin() + 2, focusedItem);
    state->replaceItems(DiskCategory::large, list);
    view->flush();
    ASSERT_NE(view->findChild<ItemInspector*>(QStringLiteral("inspector")), nullptr);
    EXPECT_EQ(view->findChild<ItemInspector*>(QStringLiteral("inspector"))->item().id, "/h/item2");

    // Another category: the focus goes, the search stays.
    view->setSearch("item");
    view->flush();
    // Switching category clears the focus and keeps the search. All three installers match "item",
    // so all three rows show.
    view->setCategory(DiskCategory::installers);
    view->flush();
    EXPECT_FALSE(view->focused());
    EXPECT_EQ(view->findChild<ItemInspector*>(QStringLiteral("inspector")), nullptr);
    EXPECT_EQ(view->findChild<EmptyStatePanel*>(QStringLiteral("inspectorPlaceholder"))
                  ->findChild<QLabel*>(QStringLiteral("titleLabel"))
                  ->text(),
              QStringLiteral("Select an item"));
    EXPECT_EQ(view->search(), QStringLiteral("item"));
    EXPECT_EQ(view->findChild<CategoryHeader*>(QStringLiteral("header"))
                  ->findChild<ElidedLabel*>(QStringLiteral("titleLabel"))
                  ->text(),
              QString::fromUtf8(title(DiskCategory::installers)));
    EXPECT_EQ(shownIds().size(), 3u);
}

TEST_F(CategoryViewTest, TheInspectorFollowsTheStoresRecord) {
    publish(DiskCategory::large, itemList(DiskCategory::large, 2, 1000));
    makeView(DiskCategory::large);
    view->focusItem("/h/item0");
    ItemInspector* inspector = view->findChild<ItemInspector*>(QStringLiteral("inspector"));
    ASSERT_NE(inspector, nullptr);
    std::vector<CleanItem> list = state->items(DiskCategory::large);
    // Only the text changes; the id stays, so the view treats the record as the same item.
    list[0].whatItIs = "rewritten by a reconcile";
    state->replaceItems(DiskCategory::large, list);
    view->flush();
    // The same inspector, showing the new texts.
    EXPECT_EQ(view->findChild<ItemInspector*>(QStringLiteral("inspector")), inspector);
    EXPECT_EQ(inspector->item().whatItIs, "rewritten by a reconcile");
}

// The keyboard focus stays on the inspector's button when the store rewrites
// the item's record, and goes back to the list when the item leaves.
TEST_F(CategoryViewTest, TheInspectorsFocusedButtonKeepsTheFocus) {
    publish(DiskCategory::large, itemList(DiskCategory::large, 2, 1000));
    makeView(DiskCategory::large);
    // The view must be shown and active, or setFocus would not give any widget the focus.
    view->show();
    QApplication::setActiveWindow(view.get());
    view->focusItem("/h/item0");
    for (const char* name : {"revealButton", "cleanButton"}) {
        SCOPED_TRACE(name);
        auto* inspector = view->findChild<ItemInspector*>(QStringLiteral("inspector"));
        auto* button = inspector->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr);
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        std::vector<CleanItem> list = state->items(DiskCategory::large);
        // A one-byte size change is enough to rewrite the record in the store.
        list[0].size += 1;
        state->replaceItems(DiskCategory::large, list);
        view->flush();
        // Runs pending deleteLater calls, so a widget replaced late and then deleted cannot pass
        // as the focus holder.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(name));
        EXPECT_TRUE(inspector->isAncestorOf(QApplication::focusWidget()));
    }
    // Keeping only item 1 removes the focused item 0. The inspector is then replaced by its
    // placeholder, and the focus must land on the list.
    state->replaceItems(DiskCategory::large, {state->items(DiskCategory::large)[1]});
    view->flush();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(QApplication::focusWidget(), view->findChild<QListView*>(QStringLiteral("listView")))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none") << " "
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
}

TEST_F(CategoryViewTest, SelectMenuActsOnTheWholeCategory) {
    // With this setup, item 0 and item 2 are the only ones selectSafe takes. An item in another
    // category, inst0, is selected before the view exists and must survive every action.
    std::vector<CleanItem> large = itemList(DiskCategory::large, 4, 1000);
    large[1].safety = Safety::caution;
    large[3].safety = Safety::risky;
    publish(DiskCategory::large, large);
    publish(DiskCategory::installers, itemList(DiskCategory::installers, 2, 1000, Safety::safe, "/h/inst"));
    state->insertIntoSelection("/h/inst0");
    makeView(DiskCategory::large);
    EXPECT_EQ(view->findChild<CategoryHeader*>(QStringLiteral("header"))
                  ->findChild<QAction*>(QStringLiteral("deselectAction"))
                  ->text(),
              QStringLiteral("Deselect all in Large Files"));

    // The search hides every row but item 1. The next steps show that the header actions still act
    // on the whole category, not on the shown rows.
    view->setSearch("item 1");
    view->flush();
    view->findChild<CategoryHeader*>(QStringLiteral("header"))
        ->findChild<QAction*>(QStringLiteral("selectSafeAction"))
        ->trigger();
    EXPECT_EQ(state->selection(), (AppState::Selection{"/h/inst0", "/h/item0", "/h/item2"}));
    // "Select everything" during a search still takes the whole list.
    view->findChild<CategoryHeader*>(QStringLiteral("header"))
        ->findChild<QAction*>(QStringLiteral("selectEverythingAction"))
        ->trigger();
    EXPECT_EQ(state->selection(), (AppState::Selection{"/h/inst0", "/h/item0", "/h/item1", "/h/item2", "/h/item3"}));
    view->findChild<CategoryHeader*>(QStringLiteral("header"))
        ->findChild<QAction*>(QStringLiteral("deselectAction"))
        ->trigger();
    // Deselect removes only this category's ids, so inst0 remains.
    EXPECT_EQ(state->selection(), AppState::Selection{"/h/inst0"});
    QStringList entries;
    for (QAction* action : view->findChild<CategoryHeader*>(QStringLiteral("header"))
                               ->findChild<QMenu*>(QStringLiteral("selectMenu"))
                               ->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries, (QStringList{"Select all Safe", "Select everything", "-", "Deselect all in Large Files"}));
}

TEST_F(CategoryViewTest, ContextMenuEntriesAndActions) {
    std::vector<CleanItem> list = itemList(DiskCategory::rebuildable, 2, 1000);
    // Without a url, the menu offers only Select; the entries for a file are left out.
    list[1].url.reset();  // a simulator runtime
    list[1].id = "runtime";
    list[1].action = CleanAction::simctlDeleteRuntime("runtime");
    publish(DiskCategory::rebuildable, list);
    makeView(DiskCategory::rebuildable);

    EXPECT_EQ(menuTexts("/h/item0"), (QStringList{"Show in Folder", "Copy Path", "Select"}));
    EXPECT_EQ(menuTexts("runtime"), QStringList{"Select"});
    trigger("runtime", "Select");
    EXPECT_TRUE(state->selection().contains("runtime"));
    // After the toggle, the rebuilt menu offers Deselect instead of Select.
    EXPECT_EQ(menuTexts("runtime"), QStringList{"Deselect"});
    trigger("runtime", "Deselect");
    EXPECT_FALSE(state->selection().contains("runtime"));

    // The full path, not the "~" form.
    trigger("/h/item0", "Copy Path");
    // Both calls go to the recording desktop with the full path.
    trigger("/h/item0", "Show in Folder");
    EXPECT_EQ(desktop.copied, std::vector<std::string>{"/h/item0"});
    EXPECT_EQ(desktop.revealed, std::vector<std::string>{"/h/item0"});
    // The recording desktop succeeded, so nothing was reported in a toast.
    EXPECT_FALSE(state->toast());
}

// The menu entry and the inspector's button are one action with one name, and
// a desktop where nothing shows the file says so in the toast.
TEST_F(CategoryViewTest, ShowInFolderThatNothingAnswersIsToldInTheToast) {
    std::vector<CleanItem> list = itemList(DiskCategory::large, 1, 1000);
    // Chained assignment: id is set first, and url takes the same path.
    list[0].url = list[0].id = "/h/Videos/big.mkv";  // under the home folder /h
    publish(DiskCategory::large, list);
    makeView(DiskCategory::large);
    // Makes the recording desktop answer that nothing showed the file, which the view reports in a
    // toast. The toast names the path in its "~" form.
    desktop.showsNothing = true;

    trigger(list[0].id, "Show in Folder");
    ASSERT_TRUE(state->toast());
    EXPECT_EQ(*state->toast(),
              "No file manager could show ~/Videos/big.mkv: none answered, and no program could open its folder.");

    // The toast is cleared so the button's own toast is checked fresh.
    state->setToast(std::nullopt);
    view->focusItem(list[0].id);
    view->flush();
    auto* button = view->findChild<QPushButton*>(QStringLiteral("revealButton"));
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Show in Folder");
    button->click();
    // The menu entry and the button both reached the desktop, once each.
    EXPECT_EQ(desktop.revealed, (std::vector<std::string>{list[0].id, list[0].id}));
    ASSERT_TRUE(state->toast());
    EXPECT_EQ(*state->toast(),
              "No file manager could show ~/Videos/big.mkv: none answered, and no program could open its folder.");
}

TEST_F(CategoryViewTest, CheckboxClickTogglesWithoutMovingTheFocus) {
    publish(DiskCategory::large, itemList(DiskCategory::large, 3, 1000));
    makeView(DiskCategory::large);
    view->show();
    QListView* list = view->findChild<QListView*>(QStringLiteral("listView"));
    // Finds the checkbox of row 1 from the row's rectangle, with the same geometry the delegate
    // paints.
    const QRect row = list->visualRect(view->findChild<CategoryListModel*>(QStringLiteral("model"))->index(1));
    const QPoint box = CategoryRowDelegate::checkboxRect(row).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
    // A click on the box changes the selection but sets no focused item.
    EXPECT_EQ(state->selection(), AppState::Selection{"/h/item1"});
    EXPECT_FALSE(view->focused());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box);
    EXPECT_TRUE(state->selection().empty());
    // A click elsewhere on the row focuses it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(view->focused());
    EXPECT_EQ(*view->focused(), "/h/item1");
    EXPECT_TRUE(state->selection().empty());
}

TEST_F(CategoryViewTest, DuplicatesAreListedInSections) {
    // Items 0 and 2 share a set. Item 1 has no group and becomes its own section, so there are 2
    // titles + 3 items = 5 rows.
    std::vector<CleanItem> list = itemList(DiskCategory::duplicates, 3, 1000);
    list[0].groupID = "set";
    list[2].groupID = "set";
    publish(DiskCategory::duplicates, list);
    makeView(DiskCategory::duplicates);
    CategoryListModel* model = view->findChild<CategoryListModel*>(QStringLiteral("model"));
    ASSERT_EQ(model->rowCount(), 5);
    EXPECT_TRUE(model->isSection(0));
    // 2 KB is the sum of item 0 and item 2. The title counts them plus one kept copy, which makes
    // 3.
    EXPECT_EQ(model->index(0).data().toString(), QStringLiteral("3 identical copies of “item 0” — 2 KB reclaimable"));
    EXPECT_EQ(model->item(1)->id, "/h/item0");
    EXPECT_EQ(model->item(2)->id, "/h/item2");
    EXPECT_TRUE(model->isSection(3));
    EXPECT_EQ(model->index(3).data().toString(),
              QStringLiteral("2 identical copies of “item 1” — 999 bytes reclaimable"));
    // Every bar is scaled to the first shown item.
    EXPECT_EQ(model->maxSize(), 1000);
    // Title rows cannot be selected.
    EXPECT_FALSE(model->flags(model->index(0)) & Qt::ItemIsSelectable);
}

TEST_F(CategoryViewTest, ModelStaysConsistentWhileTheStoreChanges) {
    // 40 items spread over 7 sets by index modulo 7. The tester, in Fatal mode, aborts the test on
    // any model signal or index that breaks the model rules.
    std::vector<CleanItem> list = itemList(DiskCategory::duplicates, 40, 100'000);
    for (std::size_t i = 0; i < list.size(); ++i) list[i].groupID = "set" + std::to_string(i % 7);
    publish(DiskCategory::duplicates, list);
    makeView(DiskCategory::duplicates);
    QAbstractItemModelTester tester(view->findChild<CategoryListModel*>(QStringLiteral("model")),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    view->focusItem("/h/item5");
    // A persistent index must be invalidated when its row goes, and must move when its row moves.
    QPersistentModelIndex focusedRow = view->findChild<QListView*>(QStringLiteral("listView"))->currentIndex();
    ASSERT_TRUE(focusedRow.isValid());

    for (const char* search : {"item 1", "item", "", "zzz", "5", ""}) {
        view->setSearch(search);
        view->flush();
    }
    // Removals, a changed order and sizes, additions, cleared results.
    list.erase(list.begin() + 3, list.begin() + 9);
    state->replaceItems(DiskCategory::duplicates, list);
    view->flush();
    EXPECT_FALSE(focusedRow.isValid());  // item5 went
    // Reversing, numbering and reversing back gives the first item the largest size (1000 + count
    // − 1) and the last item 1000.
    std::reverse(list.begin(), list.end());
    for (std::size_t i = 0; i < list.size(); ++i) list[i].size = static_cast<std::int64_t>(1000 + i);
    std::reverse(list.begin(), list.end());
    state->replaceItems(DiskCategory::duplicates, list);
    view->flush();
    auto extra = itemList(DiskCategory::duplicates, 5, 50, Safety::safe, "/h/extra");
    list.insert(list.end(), extra.begin(), extra.end());
    state->replaceItems(DiskCategory::duplicates, list);
    view->flush();
    view->focusItem("/h/extra2");
    const QPersistentModelIndex extraRow = view->findChild<QListView*>(QStringLiteral("listView"))->currentIndex();
    view->setSearch("extra");
    view->flush();
    // The persistent index followed the item to its new row.
    ASSERT_TRUE(extraRow.isValid());
    EXPECT_EQ(view->findChild<CategoryListModel*>(QStringLiteral("model"))->item(extraRow.row())->id, "/h/extra2");
    // setItems({}) empties every category at once. The model must end with zero rows and drop the
    // persistent index.
    state->setItems({});
    view->flush();
    EXPECT_EQ(view->findChild<CategoryListModel*>(QStringLiteral("model"))->rowCount(), 0);
    EXPECT_FALSE(extraRow.isValid());
}

}  // namespace
}  // namespace harrowfen
