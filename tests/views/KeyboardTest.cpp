// The keyboard reaches what the mouse does: Space ticks the focused row of a
// disk list, Ctrl+F goes to the toolbar's search field and Escape clears it,
// and Tab stops only where there is something to do.

#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QTextEdit>

#include "state/AppState.h"
#include "views/DemoWindow.h"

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

TEST_F(KeyboardTest, SpaceTicksTheFocusedRowOfADiskList) {
    open(Route::disk(DiskCategory::rebuildable));
    auto* list = window->findChild<QListView*>(QStringLiteral("listView"));
    ASSERT_NE(list, nullptr);
    list->setFocus();
    list->setCurrentIndex(list->model()->index(0, 0));
    const std::string first = fixture.state->items(DiskCategory::rebuildable).front().id;
    ASSERT_FALSE(fixture.state->selection().contains(first));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(fixture.state->selection().contains(first));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_FALSE(fixture.state->selection().contains(first));
}

TEST_F(KeyboardTest, CtrlFGoesToTheSearchFieldAndEscapeClearsIt) {
    for (const Route& route : {Route::disk(DiskCategory::large), Route::memory()}) {
        open(route);
        ASSERT_NE(search(), nullptr);
        window->findChild<QWidget*>(QStringLiteral("sidebar"))->setFocus();
        QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(search()->hasFocus());
        QTest::keyClicks(search(), QStringLiteral("node"));
        EXPECT_EQ(search()->text(), QStringLiteral("node"));
        QTest::keyClick(search(), Qt::Key_Escape);
        EXPECT_TRUE(search()->text().isEmpty());
    }
}

TEST_F(KeyboardTest, TabSkipsStopsThatDoNothing) {
    open(Route::overview());
    for (QWidget* stop : tabStops()) {
        EXPECT_EQ(qobject_cast<QAbstractScrollArea*>(stop) && stop->objectName() == QLatin1String("scrollArea"), false)
            << "the overview's scroll area takes Tab";
    }
    // An item's facts: selectable with the mouse, but no Tab stop.
    show(Route::disk(DiskCategory::rebuildable));
    auto* list = window->findChild<QListView*>(QStringLiteral("listView"));
    list->setCurrentIndex(list->model()->index(0, 0));
    settle();
    int facts = 0;
    for (QTextEdit* value : window->findChildren<QTextEdit*>()) {
        if (!value->isVisible() || !value->isReadOnly()) continue;
        ++facts;
        EXPECT_FALSE(value->focusPolicy() & Qt::TabFocus) << value->toPlainText().toStdString();
        EXPECT_TRUE(value->textInteractionFlags() & Qt::TextSelectableByMouse);
    }
    EXPECT_GE(facts, 1);
}

}  // namespace
}  // namespace harrowfen
