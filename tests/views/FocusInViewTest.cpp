// Keyboard focus is always where it can be seen: a control that takes it
// inside a scroll area is scrolled into view (also where Tab came from outside
// the area, where the program gave it, or through a focus proxy); a list that
// takes it shows its current row with a ring before any key acts; and a
// control that a clean takes away (disabled, hidden) hands it to the list,
// never to the toolbar's scan control. On the small screen (960 x 600 points),
// where the inspector columns scroll. The pictures go to
// <build>/screenshots/focus.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

#include "state/AppState.h"
#include "support/TestScreens.h"
#include "views/DemoWindow.h"
#include "views/disk/CategoryView.h"
#include "views/disk/ItemInspector.h"
#include "views/kit/Card.h"
#include "views/kit/Confirmation.h"
#include "views/kit/FocusInView.h"
#include "views/kit/Theme.h"
#include "views/memory/ProcessInspector.h"
#include "views/memory/ProcessesView.h"
#include "views/window/MainView.h"

namespace harrowfen {
namespace {

void savePicture(QWidget* widget, const QString& name) {
    const QString folder = QStringLiteral(HARROWFEN_SCREENSHOTS "/focus");
    QDir().mkpath(folder);
    widget->grab().save(folder + "/" + name + ".png");
}

// Where `widget` lies in the viewport of the scroll area that holds it.
QRect rectInViewport(const QScrollArea* area, const QWidget* widget) {
    return QRect(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
}

// The scroll area that holds `widget`, if any.
QScrollArea* scrollAreaOf(QWidget* widget) {
    for (QWidget* up = widget ? widget->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) return area;
    return nullptr;
}

// The main window on the small screen at the size it opens with there.
class SmallWindow : public ::testing::Test, protected testing::DemoWindow {
protected:
    void openSmall(Route route, bool demo = true) {
        fixture.demo = demo;
        AppState& state = fixture.make();
        if (!demo) {
            state.replaceItems(DiskCategory::large, testing::itemList(DiskCategory::large, 3, 3'000'000'000));
            state.setScannedCategories(AppState::CategorySet{DiskCategory::large});
        }
        window = std::make_unique<MainView>(state, updater, std::vector<std::string>{"Harrowfen"});
        window->show();
        if (QScreen* small = testing::smallScreen()) window->windowHandle()->setScreen(small);
        window->setMinimumSize(1, 1);
        window->resize(855, 552);
        show(route);
        activate();
    }
    // The window moved to another screen may have lost its activation meanwhile.
    void activate() {
        QApplication::setActiveWindow(window.get());
        QApplication::processEvents();
        if (!window->isActiveWindow()) {
            window->activateWindow();
            QApplication::processEvents();
        }
    }
    QListView* list(const char* name = "listView") { return window->findChild<QListView*>(QLatin1String(name)); }
};

// Tab from the list into the inspector column, and on through it, and back:
// each control that takes the focus is inside the column's viewport.
TEST_F(SmallWindow, TabIntoTheInspectorBringsTheFocusedControlIntoView) {
    struct Case {
        const char* about;
        Route route;
        const char* list;
    };
    for (const Case& c : {Case{"item inspector", Route::disk(DiskCategory::large), "listView"},
                          Case{"process inspector", Route::memory(), "list"}}) {
        SCOPED_TRACE(c.about);
        openSmall(c.route);
        // The column yields to the list on the small screen: the user shows it.
        window->inspectorAction()->setChecked(true);
        settle();
        QListView* rows = list(c.list);
        ASSERT_NE(rows, nullptr);
        if (c.route.kind == Route::Kind::memory) {
            // A group that can be quit: its inspector has buttons.
            auto* memory = window->findChild<ProcessesView*>(QStringLiteral("memory"));
            for (const ProcGroup& group : fixture.state->processes().groups()) {
                if (fixture.state->processes().explain(group.main()).canQuit) {
                    memory->setFocused("g:" + group.id);
                    break;
                }
            }
        } else {
            rows->setCurrentIndex(rows->model()->index(0, 0));
        }
        settle();
        activate();
        rows->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_TRUE(rows->hasFocus());
        QTest::keyClick(rows, Qt::Key_Tab);
        settle();
        QWidget* focused = QApplication::focusWidget();
        QScrollArea* area = scrollAreaOf(focused);
        ASSERT_NE(area, nullptr) << (focused ? focused->metaObject()->className() : "none") << " "
                                 << (focused ? focused->objectName().toStdString() : "none");
        EXPECT_GT(area->verticalScrollBar()->maximum(), 0) << "the column scrolls on the small screen";
        EXPECT_TRUE(area->viewport()->rect().contains(rectInViewport(area, focused)))
            << focused->objectName().toStdString();
        savePicture(window.get(), QStringLiteral("tab-into-") + QString::fromLatin1(c.list));
        // On through the column's buttons and back.
        for (Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            QWidget* from = QApplication::focusWidget();
            QTest::keyClick(from, Qt::Key_Tab, modifiers);
            settle();
            QWidget* now = QApplication::focusWidget();
            if (QScrollArea* inside = scrollAreaOf(now)) {
                EXPECT_TRUE(inside->viewport()->rect().contains(rectInViewport(inside, now)))
                    << now->objectName().toStdString();
            }
        }
    }
}

// What Qt's own scroll area does only for Tab from inside it: a control that
// the program gives the focus, or that takes it through a focus proxy, is
// scrolled into view. A click gives the focus where the pointer is: nothing
// moves under it.
TEST(FocusInView, EveryScrollAreaShowsItsFocusedControl) {
    keepFocusInView();
    QWidget window;
    auto* outer = new QVBoxLayout(&window);
    auto* area = new QScrollArea;
    area->setWidgetResizable(true);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    auto* top = new QPushButton(QStringLiteral("Top"));
    column->addWidget(top);
    column->addSpacing(2000);
    auto* bottom = new QPushButton(QStringLiteral("Bottom"));
    column->addWidget(bottom);
    auto* proxied = new QWidget;
    auto* proxy = new QPushButton(QStringLiteral("Proxy"));
    column->addSpacing(2000);
    column->addWidget(proxy);
    proxied->setFocusProxy(proxy);
    column->addWidget(proxied);
    area->setWidget(content);
    outer->addWidget(area);
    window.resize(300, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    QApplication::processEvents();
    const auto shown = [&](QWidget* w) { return area->viewport()->rect().contains(rectInViewport(area, w)); };

    struct Step {
        const char* about;
        QWidget* target;
        Qt::FocusReason reason;
        QWidget* visible;
    };
    const Step steps[] = {
        {"given by the program", bottom, Qt::OtherFocusReason, bottom},
        {"back to the top by Tab from outside", top, Qt::TabFocusReason, top},
        {"through a focus proxy", proxied, Qt::OtherFocusReason, proxy},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.about);
        s.target->setFocus(s.reason);
        QApplication::processEvents();
        EXPECT_TRUE(s.visible->hasFocus());
        EXPECT_TRUE(shown(s.visible));
    }
    const int before = area->verticalScrollBar()->value();
    bottom->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(area->verticalScrollBar()->value(), before) << "a click moves nothing";
}

// A list that takes the focus with no current row makes one (the selected
// row, else the first) and shows it with a ring; Space ticks only a row that
// was shown as current: where the current row went meanwhile, Space first
// shows the row it would act on, and the next Space ticks it.
TEST_F(SmallWindow, AListTakingTheFocusShowsItsRowBeforeAKeyActs) {
    for (const theme::Appearance look : {theme::Appearance::light, theme::Appearance::dark}) {
        theme::applyLook(look, true);
        const QString name = look == theme::Appearance::light ? "light" : "dark";
        openSmall(Route::disk(DiskCategory::large));
        QListView* rows = list();
        rows->selectionModel()->clear();
        rows->setCurrentIndex(QModelIndex());
        ASSERT_FALSE(rows->currentIndex().isValid());
        const QImage before = rows->viewport()->grab().toImage();
        rows->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_TRUE(rows->currentIndex().isValid());
        EXPECT_EQ(rows->currentIndex().row(), 0);
        // The ring: the accent along the row's edges.
        const QRect row = rows->visualRect(rows->currentIndex());
        const QImage after = rows->viewport()->grab().toImage();
        const QColor accent = theme::color(theme::ColorRole::accent);
        const auto near = [&](const QColor& p) {
            return std::abs(p.red() - accent.red()) + std::abs(p.green() - accent.green()) +
                       std::abs(p.blue() - accent.blue()) <
                   40;
        };
        int ring = 0;
        int ringBefore = 0;
        const qreal scale = after.devicePixelRatio();
        for (int x = row.left() + 4; x < row.right() - 4; ++x) {
            for (int y : {row.top() + 1, row.bottom() - 1}) {
                const QPoint p(int(x * scale), int(y * scale));
                ring += near(after.pixelColor(p));
                ringBefore += near(before.pixelColor(p));
            }
        }
        EXPECT_GT(ring, row.width()) << "the current row shows its ring";
        EXPECT_LT(ringBefore, row.width() / 4);
        savePicture(window.get(), "list-focus-" + name);

        // Space ticks the row shown as current.
        const std::string first = fixture.state->items(DiskCategory::large).front().id;
        QTest::keyClick(rows, Qt::Key_Space);
        EXPECT_TRUE(fixture.state->selection().contains(first));
        QTest::keyClick(rows, Qt::Key_Space);
        EXPECT_FALSE(fixture.state->selection().contains(first));

        // The current row gone while the list has the focus (the search, a
        // refresh): the list shows a current row again before Space acts.
        rows->setCurrentIndex(QModelIndex());
        QTest::keyClick(rows, Qt::Key_Space);
        settle();
        EXPECT_TRUE(fixture.state->selection().empty()) << "no row was shown as current";
        ASSERT_TRUE(rows->currentIndex().isValid());
        QTest::keyClick(rows, Qt::Key_Space);
        EXPECT_TRUE(fixture.state->selection().contains(first));
        window.reset();
    }
    theme::applyLook(theme::Appearance::light, true);
}

// After a clean the focus is on the list: the Clean button that started it
// is disabled while it runs and the bar hides when nothing selected is left,
// and Qt would hand the focus to the next Tab stop, the toolbar's Rescan.
TEST_F(SmallWindow, AfterACleanTheFocusIsOnTheList) {
    struct Case {
        const char* about;
        bool succeeds;      // the items went (else they stay, selected)
        bool dialogActive;  // the confirmation is the active window when it is answered
    };
    const Case cases[] = {
        {"the items stayed", false, false},
        {"the items went", true, false},
        {"the items stayed, answered in the active dialog", false, true},
        {"the items went, answered in the active dialog", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.about);
        openSmall(Route::disk(DiskCategory::large), false);
        AppState& state = *fixture.state;
        auto* view = window->findChild<CategoryView*>(QStringLiteral("category"));
        if (c.succeeds) {
            // The store's clean as it ends when the items went.
            view->setCleanFunction([&state](const std::vector<CleanItem>& items, bool) {
                state.setCleaning(true);
                QMetaObject::invokeMethod(
                    &state,
                    [&state, items] {
                        std::vector<CleanItem> left = state.items(DiskCategory::large);
                        std::erase_if(left, [&](const CleanItem& i) {
                            return std::any_of(items.begin(), items.end(),
                                               [&](const CleanItem& gone) { return gone.id == i.id; });
                        });
                        state.replaceItems(DiskCategory::large, left);
                        state.setSelection({});
                        state.setCleaning(false);
                    },
                    Qt::QueuedConnection);
            });
        }
        const std::string first = state.items(DiskCategory::large).front().id;
        state.setSelection({first});
        settle();
        auto* bar = view->findChild<QWidget*>(QStringLiteral("cleanBar"));
        auto* clean = bar->findChild<QPushButton*>(QStringLiteral("cleanButton"));
        ASSERT_TRUE(clean && clean->isVisible());
        clean->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(clean->hasFocus());
        QTest::keyClick(clean, Qt::Key_Space);
        auto* box = bar->findChild<QMessageBox*>();
        ASSERT_NE(box, nullptr);
        QAbstractButton* answer = confirmationButton(box, QStringLiteral("Move to Trash"));
        if (c.dialogActive) {
            // The main window is not active while the clean starts: its focus moves on unseen.
            QApplication::setActiveWindow(box);
            QApplication::processEvents();
            answer->setFocus(Qt::TabFocusReason);
            QTest::keyClick(answer, Qt::Key_Space);
        } else {
            answer->click();
        }
        settle();
        while (!fixture.held->jobs.empty()) fixture.held->runNext();
        ASSERT_TRUE(testing::processEventsUntil([&] { return !state.cleaning(); }));
        settle();
        activate();
        settle();
        QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, list()) << (focused ? focused->metaObject()->className() : "none") << " "
                                   << (focused ? focused->objectName().toStdString() : "");
        EXPECT_TRUE(list()->currentIndex().isValid());
        savePicture(window.get(), QStringLiteral("after-clean-") + (c.succeeds ? "went" : "stayed") +
                                      (c.dialogActive ? "-dialog" : ""));
        // Space acts on the list, never starts a scan.
        const bool scanning = state.scanning();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        EXPECT_EQ(state.scanning(), scanning);
        window.reset();
    }
}

// Where the user takes the focus while a clean runs (Ctrl+F to the search
// field), it stays when the clean ends.
TEST_F(SmallWindow, TheFocusTheUserMovesDuringACleanStaysWhereTheyPutIt) {
    openSmall(Route::disk(DiskCategory::large), false);
    AppState& state = *fixture.state;
    state.setSelection({state.items(DiskCategory::large).front().id});
    settle();
    auto* clean = window->findChild<CategoryView*>(QStringLiteral("category"))
                      ->findChild<QWidget*>(QStringLiteral("cleanBar"))
                      ->findChild<QPushButton*>(QStringLiteral("cleanButton"));
    clean->setFocus(Qt::TabFocusReason);
    QTest::keyClick(clean, Qt::Key_Space);
    auto* box = window->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    confirmationButton(box, QStringLiteral("Move to Trash"))->click();
    settle();
    activate();
    ASSERT_TRUE(state.cleaning());
    EXPECT_EQ(QApplication::focusWidget(), list()) << "the disabled Clean button handed it to the list";
    QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
    auto* search = window->findChild<QWidget*>(QStringLiteral("search"));
    ASSERT_TRUE(search && search->hasFocus());
    while (!fixture.held->jobs.empty()) fixture.held->runNext();
    ASSERT_TRUE(testing::processEventsUntil([&] { return !state.cleaning(); }));
    settle();
    EXPECT_TRUE(search->hasFocus());
}

// Return on an Overview card opens its screen with the focus on its list:
// the card goes with the Overview, and Qt would hand the focus on to the
// toolbar.
TEST_F(SmallWindow, ACardOpenedByTheKeyboardLeavesTheFocusOnTheList) {
    openSmall(Route::overview());
    CardButton* card = nullptr;
    for (CardButton* candidate : window->findChildren<CardButton*>())
        if (candidate->accessibleName().startsWith(QStringLiteral("Large Files, "))) card = candidate;
    ASSERT_NE(card, nullptr);
    card->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(card->hasFocus());
    QTest::keyClick(card, Qt::Key_Return);
    ASSERT_TRUE(testing::processEventsUntil([&] { return window->route() == Route::disk(DiskCategory::large); }));
    settle();
    EXPECT_EQ(QApplication::focusWidget(), list());
    EXPECT_TRUE(list()->currentIndex().isValid());
}

}  // namespace
}  // namespace harrowfen
