// The keyboard reaches what the mouse does: Space ticks the focused row of a
// disk list, the arrow keys select rows (never a duplicate set's title),
// Return presses the focused button, Ctrl+F goes to the toolbar's search field
// and Escape clears it, and Tab stops at every button and only where there is
// something to do.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "state/AppState.h"
#include "support/ParamName.h"
#include "views/DemoWindow.h"
#include "views/disk/CategoryListModel.h"
#include "views/disk/CategoryView.h"
#include "views/disk/ItemInspector.h"
#include "views/kit/Card.h"
#include "views/memory/ProcessInspector.h"
#include "views/memory/ProcessesView.h"

namespace harrowfen {
namespace {

class KeyboardTest : public ::testing::Test, protected testing::DemoWindow {
protected:
    QLineEdit* search() { return window->findChild<QLineEdit*>(QStringLiteral("search")); }
    // Every widget Tab stops at, in the window's focus chain.
    std::vector<QWidget*> tabStops() {
        std::vector<QWidget*> stops;
        QWidget* start = window.get();
        for (QWidget* w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) stops.push_back(w);
        }
        return stops;
    }
};

// Space toggles the tick both ways: the first press must put the first rebuildable item into the
// app state's selection and the second must take it out again.
TEST_F(KeyboardTest, SpaceTicksTheFocusedRowOfADiskList) {
    open(Route::disk(DiskCategory::rebuildable));
    auto* list = window->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    // Both focus and a current row are set, so the Space press reaches the list and has a row to
    // act on.
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    // The test relies on row 0 of the list being the first item of the state's rebuildable list.
    // That list must not be empty, or front() is undefined.
    const std::string first = fixture.state->items(DiskCategory::rebuildable).front().id;
    // The item must start unticked, so the first Space is a tick and the second an untick.
    ASSERT_FALSE(fixture.state->selection().contains(first));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(fixture.state->selection().contains(first));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_FALSE(fixture.state->selection().contains(first));
}

// The check runs once on a disk screen and once on the memory screen, since both carry the search
// field.
TEST_F(KeyboardTest, CtrlFGoesToTheSearchFieldAndEscapeClearsIt) {
    for (const Route& route : {Route::disk(DiskCategory::large), Route::memory()}) {
        open(route);
        ASSERT_NE(search(), nullptr);
        // Focus is moved to the sidebar first, so that hasFocus afterwards proves the shortcut
        // moved it.
        window->findChild<QWidget*>(QStringLiteral("sidebar"))->setFocus();
        // Ctrl+F is sent to the window rather than the field, so the shortcut has to work from
        // wherever focus is.
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(search()->hasFocus());
        // keyClicks types the characters one at a time into the field.
        QTest::keyClicks(search(), QStringLiteral("node"));
        EXPECT_EQ(search()->text(), QStringLiteral("node"));
        // Escape sent to the field itself must empty it.
        QTest::keyClick(search(), Qt::Key_Escape);
        EXPECT_TRUE(search()->text().isEmpty());
    }
}

// This covers two parts: the overview's scroll area must not be a Tab stop, and an item's facts
// must be selectable text without a Tab stop.
TEST_F(KeyboardTest, TabSkipsStopsThatDoNothing) {
    open(Route::overview());
    // tabStops collects only visible, enabled widgets with Tab focus, so a scroll area named
    // scrollArea must not be among them.
    for (QWidget* stop : tabStops()) {
        EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(stop) && stop->objectName() == QLatin1String("scrollArea"), false)
            << "the overview's scroll area takes Tab";
    }
    // An item's facts: selectable with the mouse, but no Tab stop.
    show(Route::disk(DiskCategory::rebuildable));
    auto* list = window->findChild<QListView*>(QStringLiteral("listView"));
    // Making the first row current puts that item into the inspector, whose facts are the
    // read-only text edits checked below.
    list->setCurrentIndex(list->model()->index(0, 0));
    settle();
    int facts = 0;
    for (QTextEdit* value : window->findChildren<QTextEdit*>()) {
        // Hidden or editable text edits are skipped; only the shown read-only ones count as facts.
        if (!value->isVisible() || !value->isReadOnly()) continue;
        ++facts;
        EXPECT_FALSE(value->focusPolicy() & Qt::TabFocus) << value->toPlainText().toStdString();
        EXPECT_TRUE(value->textInteractionFlags() & Qt::TextSelectableByMouse);
    }
    // At least one fact must have been seen, or the loop above would have checked nothing.
    EXPECT_GE(facts, 1);
}

// ---- The arrow keys on a list the search has narrowed: with no row
// selected, the first key selects a row (End the last), and the inspector
// shows it.
struct MoveCase {
    // This text is passed to paramName to make the test name, and PrintTo prints it in failure
    // messages.
    const char* about;
    Route route;
    // This text goes into the search field and must narrow the list to exactly one row.
    const char* search;
    Qt::Key key;
};

// gtest calls this to print a case, so failures name the case by its about text instead of dumping
// the struct's bytes.
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.about; }

class ListKeys : public ::testing::TestWithParam<MoveCase>, protected testing::DemoWindow {};

TEST_P(ListKeys, SelectTheOnlyRowASearchLeaves) {
    const MoveCase& c = GetParam();
    open(c.route);
    // The search text is set directly rather than typed, and settle runs before the row count is
    // checked so the filter has applied.
    window->findChild<QLineEdit*>(QStringLiteral("search"))->setText(QString::fromUtf8(c.search));
    settle();
    const bool memory = c.route.kind == Route::Kind::memory;
    // The memory screen's list is named list and a disk screen's list is named listView.
    auto* list = window->findChild<QListView*>(memory ? QStringLiteral("list") : QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    // With exactly one row, every key in the cases (Down, Up, Home or End) must land on row 0.
    ASSERT_EQ(list->model()->rowCount(), 1);
    // TabFocusReason makes the focus arrive as if by Tab, and no row is selected before the key is
    // pressed.
    list->setFocus(Qt::TabFocusReason);
    settle();
    QTest::keyClick(list, c.key);
    settle();
    EXPECT_TRUE(list->selectionModel()->isSelected(list->model()->index(0, 0)));
    // On memory, the view must report a focused process and the inspector must have left its empty
    // state. On disk, the category view must report a focused item and hold an ItemInspector.
    if (memory) {
        EXPECT_TRUE(window->findChild<ProcessesView*>(QStringLiteral("memory"))->focused().has_value());
        EXPECT_FALSE(window->findChild<ProcessInspector*>(QStringLiteral("inspector"))->showsEmptyState());
    } else {
        EXPECT_TRUE(window->findChild<CategoryView*>(QStringLiteral("category"))->focused().has_value());
        EXPECT_NE(window->findChild<CategoryView*>(QStringLiteral("category"))
                      ->findChild<ItemInspector*>(QStringLiteral("inspector")),
                  nullptr);
    }
}

// There are eight cases, each of the four keys on both lists. Each search (llama for large disk
// items, Music for processes) must leave exactly one row of the demo data.
INSTANTIATE_TEST_SUITE_P(
    BothLists, ListKeys,
    ::testing::Values(MoveCase{"disk Down", Route::disk(DiskCategory::large), "llama", Qt::Key_Down},
                      MoveCase{"disk Up", Route::disk(DiskCategory::large), "llama", Qt::Key_Up},
                      MoveCase{"disk Home", Route::disk(DiskCategory::large), "llama", Qt::Key_Home},
                      MoveCase{"disk End", Route::disk(DiskCategory::large), "llama", Qt::Key_End},
                      MoveCase{"memory Down", Route::memory(), "Music", Qt::Key_Down},
                      MoveCase{"memory Up", Route::memory(), "Music", Qt::Key_Up},
                      MoveCase{"memory Home", Route::memory(), "Music", Qt::Key_Home},
                      MoveCase{"memory End", Route::memory(), "Music", Qt::Key_End}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return testing::paramName(info.param.about); });

TEST_F(KeyboardTest, TheArrowKeysSkipTheDuplicateSetTitles) {
    open(Route::disk(DiskCategory::duplicates));
    auto* list = window->findChild<QListView*>(QStringLiteral("listView"));
    auto* model = window->findChild<CategoryListModel*>(QStringLiteral("model"));
    // Rows 0 and 2 are set titles; rows 1 and 3 are the copies the keys may stop on.
    ASSERT_EQ(model->rowCount(), 4);  // title, copy, title, copy
    ASSERT_TRUE(model->isSection(0) && model->isSection(2));
    auto* view = window->findChild<CategoryView*>(QStringLiteral("category"));
    list->setFocus(Qt::TabFocusReason);
    settle();
    // Each key, and the row it leaves selected, focused and inspected.
    const std::vector<std::pair<Qt::Key, int>> steps = {{Qt::Key_Down, 1}, {Qt::Key_Down, 3}, {Qt::Key_Down, 3},
                                                        {Qt::Key_Up, 1},   {Qt::Key_Up, 1},   {Qt::Key_End, 3},
                                                        {Qt::Key_Home, 1}};
    // Traced through the steps: Down from nothing lands on 1, and Down again skips title 2 to
    // reach 3. Down at the last row stays on 3. Up skips 2 back to 1, and Up at 1 stays because
    // row 0 is a title. End goes to 3, and Home goes to 1, the first row that is not a title.
    for (const auto& [key, row] : steps) {
        QTest::keyClick(list, key);
        settle();
        // The trace names the key and the expected row in every failure raised during this step.
        SCOPED_TRACE(QKeySequence(key).toString().toStdString() + " to row " + std::to_string(row));
        EXPECT_EQ(list->currentIndex().row(), row);
        EXPECT_TRUE(list->selectionModel()->isSelected(model->index(row)));
        // ASSERT stops the test here, before the item pointer is dereferenced on the lines below.
        ASSERT_NE(model->item(row), nullptr);
        EXPECT_EQ(view->focused(), std::optional<std::string>(model->item(row)->id));
        // The inspector is looked up again after each key, so whichever inspector is present now
        // is the one checked.
        auto* inspector = view->findChild<ItemInspector*>(QStringLiteral("inspector"));
        ASSERT_NE(inspector, nullptr);
        EXPECT_EQ(inspector->item().id, model->item(row)->id);
    }
}

// Return (and the keypad's Enter) presses the focused button or card, as
// Space does.
TEST_F(KeyboardTest, ReturnPressesTheFocusedButtonOrCard) {
    // Keypad Enter is sent with KeypadModifier, the way a key from the keypad arrives.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        // Each key gets a freshly opened overview. The selection must be empty before the button
        // is pressed, as checked below.
        open(Route::overview());
        CardButton* card = nullptr;
        // The card is picked by the start of its accessible name; if several cards match, the last
        // one found is kept.
        for (CardButton* candidate : window->findChildren<CardButton*>())
            if (candidate->accessibleName().startsWith(QStringLiteral("Rebuildable, "))) card = candidate;
        ASSERT_NE(card, nullptr);
        card->setFocus(Qt::TabFocusReason);
        QTest::keyClick(card, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // processEventsUntil keeps processing events until the route has changed, because the
        // change need not happen inside keyClick.
        EXPECT_TRUE(
            testing::processEventsUntil([&] { return window->route() == Route::disk(DiskCategory::rebuildable); }));

        // The window goes back to the overview so the Select Safe button can be pressed with the
        // same key.
        show(Route::overview());
        QPushButton* selectSafe = window->findChild<QPushButton*>(QStringLiteral("selectSafeButton"));
        ASSERT_NE(selectSafe, nullptr);
        ASSERT_TRUE(fixture.state->selection().empty());
        selectSafe->setFocus(Qt::TabFocusReason);
        QTest::keyClick(selectSafe, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        // Success shows only as a selection that is no longer empty, awaited through the event
        // loop.
        EXPECT_TRUE(testing::processEventsUntil([&] { return !fixture.state->selection().empty(); }));
    }
}

// Tab reaches every button of both inspectors, in order.
TEST_F(KeyboardTest, TabGoesThroughEveryInspectorButton) {
    open(Route::memory());
    auto* memory = window->findChild<ProcessesView*>(QStringLiteral("memory"));
    // The first group whose main process can be quit is picked, because the Quit button must be
    // shown for the chain to hold all three buttons.
    const ProcGroup* quittable = nullptr;
    for (const ProcGroup& group : fixture.state->processes().groups())
        if (!quittable && fixture.state->processes().explain(group.main()).canQuit) quittable = &group;
    ASSERT_NE(quittable, nullptr);
    // The inspector is filled by setting the focused key, g: followed by the group id, and then
    // settling.
    memory->setFocused("g:" + quittable->id);
    settle();
    auto* processInspector = window->findChild<ProcessInspector*>(QStringLiteral("inspector"));
    std::vector<QWidget*> chain;
    // These are the expected Tab stops of the process inspector, in order.
    for (const char* name : {"reveal", "forceQuit", "quit"})
        chain.push_back(processInspector->findChild<QPushButton*>(QLatin1String(name)));
    // walk checks that every button exists and is shown, focuses the first, then presses Tab once
    // per following button and expects focus on each in turn. An ASSERT failing inside the lambda
    // returns only from the lambda.
    auto walk = [&](const std::vector<QWidget*>& buttons) {
        for (QWidget* button : buttons) ASSERT_TRUE(button && button->isVisible());
        // QApplication::focusWidget reports focus only within the active window, so the window is
        // made active first.
        QApplication::setActiveWindow(window.get());
        buttons.front()->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), buttons.front());
        for (std::size_t i = 1; i < buttons.size(); ++i) {
            // Tab goes to whatever holds focus now, so one wrong stop also shows up in the
            // following steps.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget(), buttons[i])
                << "after " << buttons[i - 1]->objectName().toStdString();
        }
    };
    walk(chain);

    show(Route::disk(DiskCategory::large));
    auto* list = window->findChild<QListView*>(QStringLiteral("listView"));
    // Making the first large item current brings up the item inspector with its reveal and clean
    // buttons.
    list->setCurrentIndex(list->model()->index(0, 0));
    settle();
    auto* itemInspector = window->findChild<CategoryView*>(QStringLiteral("category"))
                              ->findChild<ItemInspector*>(QStringLiteral("inspector"));
    ASSERT_NE(itemInspector, nullptr);
    walk({itemInspector->findChild<QPushButton*>(QStringLiteral("revealButton")),
          itemInspector->findChild<QPushButton*>(QStringLiteral("cleanButton"))});
}

}  // namespace
}  // namespace harrowfen
