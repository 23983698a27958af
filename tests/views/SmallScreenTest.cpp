// A small screen: 1920 x 1200 at a scale factor of 2 is 960 x 600 points. The
// window opens there at 855 x 552 and can be made smaller; on every screen the
// names in the lists and the titles keep a readable width (the inspector
// column yields to the list), and no label is cut without "…". Shown by the
// user all the same, the inspector column shows its content whole beside the
// list, its texts wrapped or cut with "…" and its rows stacked.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <string_view>

#include "state/AppState.h"
#include "support/ParamName.h"
#include "support/TestScreens.h"
#include "update/FakeUpdateController.h"
#include "update/Updater.h"
#include "views/RealFigures.h"
#include "views/ViewFixture.h"
#include "views/disk/CategoryGrid.h"
#include "views/disk/CategoryListModel.h"
#include "views/disk/CategoryRowDelegate.h"
#include "views/disk/CategoryView.h"
#include "views/disk/OverviewView.h"
#include "views/kit/ElidedCheckBox.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/InspectorSplit.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"
#include "views/memory/ProcessListModel.h"
#include "views/memory/ProcessRowDelegate.h"
#include "views/memory/ProcessesView.h"
#include "views/window/MainView.h"
#include "views/window/WindowFit.h"

namespace harrowfen {
namespace {

using theme::TextRole;

// The 960 x 600 points of the small screen, with no panel.
const WindowFit smallFit =
    WindowFit::within(testing::smallTestScreen, MainView::minimumContentSize, MainView::defaultSize);

TEST(SmallScreen, TheWindowOpensAt855x552AndCanBeMadeSmaller) {
    EXPECT_EQ(smallFit.initial, QSize(855, 552));
    EXPECT_LT(smallFit.minimum.width(), smallFit.initial.width());
    EXPECT_LT(smallFit.minimum.height(), smallFit.initial.height());
}

struct ScreenCase {
    const char* name;
    Route route;
};

class SmallScreenWindow : public ::testing::TestWithParam<ScreenCase> {
protected:
    MainView& open(QSize size) {
        fixture.demo = true;
        AppState& state = fixture.make();
        window = std::make_unique<MainView>(state, updater, std::vector<std::string>{"Harrowfen"});
        window->setRoute(GetParam().route);
        window->show();
        // On the tests' small screen, so that the window fits itself to it.
        if (QScreen* small = testing::smallScreen()) window->windowHandle()->setScreen(small);
        EXPECT_EQ(window->minimumSize(), smallFit.minimum) << "on the small screen";
        window->setMinimumSize(1, 1);  // the test's own sizes, whatever the test screen
        window->resize(size);
        settle();
        if (auto* memory = window->findChild<ProcessesView*>(QStringLiteral("memory"))) {
            // Every group open, so that process rows show too.
            for (const ProcGroup& group : state.processes().groups()) memory->setExpanded(group.id, true);
            settle();
        }
        return *window;
    }
    void settle() {
        for (int turn = 0; turn < 4; ++turn) {
            window->flush();
            QApplication::processEvents();
        }
    }
    // Checks every visible row of every list and every label in the window.
    // The titles in `narrowColumn` (a shown inspector's name and kind) may
    // be narrower than readable, on their lines, cut with "…".
    void expectReadable(const QWidget* narrowColumn = nullptr) {
        const std::string at = std::to_string(window->width()) + "x" + std::to_string(window->height());
        int rows = 0;
        if (auto* category = window->findChild<CategoryView*>(QStringLiteral("category"))) {
            auto* list = category->findChild<QListView*>(QStringLiteral("listView"));
            auto* model = category->findChild<CategoryListModel*>(QStringLiteral("model"));
            const int readable = readableWidth(theme::font(TextRole::body, QFont::Medium));
            for (int row = 0; row < model->rowCount(); ++row) {
                const QRect rect = list->visualRect(model->index(row));
                if (!rect.intersects(list->viewport()->rect())) continue;
                ++rows;
                if (model->isSection(row)) {
                    // A set's title, less the row's insets.
                    EXPECT_GE(rect.width() - 2 * CategoryRowDelegate::sideInset, readable) << "section " << row << at;
                    continue;
                }
                const CleanItem& item = *model->item(row);
                EXPECT_GE(CategoryRowDelegate::textColumn(rect, item.safety).width(), readable)
                    << item.name << " at " << at;
            }
        }
        if (auto* memory = window->findChild<ProcessesView*>(QStringLiteral("memory"))) {
            auto* list = memory->findChild<QListView*>(QStringLiteral("list"));
            auto* model = memory->findChild<ProcessListModel*>(QStringLiteral("model"));
            for (int row = 0; row < model->rowCount(); ++row) {
                const QRect rect = list->visualRect(model->index(row));
                if (!rect.intersects(list->viewport()->rect())) continue;
                ++rows;
                if (model->isGroupRow(row)) {
                    EXPECT_GE(ProcessRowDelegate::groupLayout(rect).text.width(),
                              readableWidth(theme::font(TextRole::body, QFont::Medium)))
                        << model->groupOf(row).group->name << " at " << at;
                } else {
                    const ProcInfo& process = model->processAt(row);
                    EXPECT_GE(
                        ProcessRowDelegate::processNameWidth(ProcessRowDelegate::processLayout(rect).text, process.pid),
                        readableWidth(theme::font(TextRole::callout)))
                        << process.name << " at " << at;
                }
            }
        }
        if (GetParam().route.kind != Route::Kind::overview) {
            EXPECT_GT(rows, 0) << "some rows show at " << at;
        }
        // Titles: a readable width, or their whole text where it is shorter;
        // a cut one ends in "…".
        for (const ElidedLabel* label : window->findChildren<ElidedLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            const int whole = label->fontMetrics().horizontalAdvance(label->text());
            if (!narrowColumn || !narrowColumn->isAncestorOf(label)) {
                EXPECT_GE(label->width(), std::min(whole, readableWidth(label->font())))
                    << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\" at " << at;
            }
            if (label->isCut()) {
                EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026)));
            }
        }
        // Labels and buttons that cannot shorten their text show it whole.
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->wordWrap() || label->text().isEmpty()) continue;
            EXPECT_GE(label->width(), label->minimumSizeHint().width())
                << label->objectName().toStdString() << " \"" << label->text().toStdString() << "\" at " << at;
        }
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisible() || button->text().isEmpty()) continue;
            if (const auto* box = dynamic_cast<const ElidedCheckBox*>(button)) {
                const QString shown = box->shownText();
                EXPECT_TRUE(shown == box->text() || shown.endsWith(QChar(0x2026)))
                    << shown.toStdString() << " at " << at;
                continue;
            }
            EXPECT_GE(button->width(), button->minimumSizeHint().width())
                << button->objectName().toStdString() << " \"" << button->text().toStdString() << "\" at " << at;
        }
    }

    testing::ViewFixture fixture;
    testing::FakeUpdateController* controller = nullptr;
    Updater updater{testing::fakeUpdateControllers(&controller), false};
    std::unique_ptr<MainView> window;
};

TEST_P(SmallScreenWindow, NamesAndTitlesKeepAReadableWidthAtTheOpeningSize) {
    open(smallFit.initial);
    expectReadable();
    // The window's own content fits the small screen's minimum.
    EXPECT_LE(window->minimumSizeHint().width(), smallFit.minimum.width());
    EXPECT_LE(window->minimumSizeHint().height(), smallFit.minimum.height());
    // "Only my processes" shows whole.
    if (auto* box = window->findChild<ElidedCheckBox*>(QStringLiteral("onlyMineSwitch"))) {
        EXPECT_EQ(box->shownText(), QStringLiteral("Only my processes"));
    }
}

TEST_P(SmallScreenWindow, NamesAndTitlesKeepAReadableWidthAtTheSmallestSize) {
    open(smallFit.minimum);
    expectReadable();
}

// The user shows the inspector column in a window too narrow for it beside the
// list: the window makes room for what the column's content needs, within the
// screen, and the content shows whole in it: nothing reaches past the column's
// edge, nothing overlaps, every button is whole and a Tab stop.
class SmallScreenInspector : public SmallScreenWindow {};

TEST_P(SmallScreenInspector, AnInspectorShownByTheUserShowsItsContentWhole) {
    const Route route = GetParam().route;
    for (const QSize size : {smallFit.initial, smallFit.minimum}) {
        open(size);
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
        if (auto* category = window->findChild<CategoryView*>(QStringLiteral("category"))) {
            // An item with a location, so that it has "Show in Folder".
            const auto& items = fixture.state->items(route.category);
            const auto located = std::find_if(items.begin(), items.end(), [](const auto& item) { return item.url; });
            ASSERT_NE(located, items.end());
            category->focusItem(located->id);
        }
        if (auto* memory = window->findChild<ProcessesView*>(QStringLiteral("memory"))) {
            // A group that can be quit, so that it has every button.
            const ProcessMonitor& processes = fixture.state->processes();
            const auto& groups = processes.groups();
            const auto quittable = std::find_if(groups.begin(), groups.end(), [&](const ProcGroup& group) {
                return group.processes.size() > 1 && processes.explain(group.main()).canQuit;
            });
            ASSERT_NE(quittable, groups.end());
            memory->setFocused("g:" + quittable->id);
        }
        settle();
        auto* split = window->findChild<InspectorSplit*>();
        ASSERT_NE(split, nullptr);
        EXPECT_FALSE(split->inspectorShown()) << "yielded at " << at;
        window->inspectorAction()->trigger();
        settle();
        ASSERT_TRUE(split->widget(1)->isVisible()) << at;

        // The list keeps its readable names; the window stays on the screen.
        expectReadable(split->widget(1));
        EXPECT_LE(window->width(), testing::smallTestScreen.width()) << at;
        auto* scroll = split->widget(1)->findChild<QScrollArea*>();
        if (!scroll) scroll = qobject_cast<QScrollArea*>(split->widget(1));
        ASSERT_NE(scroll, nullptr);
        EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "no sideways scrolling at " << at;
        const QRect column = scroll->viewport()->rect();
        std::vector<std::pair<QWidget*, QRect>> parts;
        std::vector<QPushButton*> buttons;
        for (QWidget* part : scroll->widget()->findChildren<QWidget*>()) {
            if (!part->isVisible()) continue;
            const QRect rect(part->mapTo(scroll->viewport(), QPoint(0, 0)), part->size());
            const std::string what =
                part->objectName().toStdString() + " (" + part->metaObject()->className() + ") at " + at;
            EXPECT_GE(rect.left(), column.left()) << what;
            EXPECT_LE(rect.right(), column.right()) << what;
            if (auto* label = qobject_cast<QLabel*>(part); label && label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width())) << what << " shows every line";
            }
            if (qobject_cast<QLabel*>(part) || qobject_cast<ElidedLabel*>(part) || qobject_cast<QTextEdit*>(part) ||
                qobject_cast<QAbstractButton*>(part)) {
                parts.emplace_back(part, rect);
            }
            if (auto* button = qobject_cast<QPushButton*>(part)) buttons.push_back(button);
        }
        for (std::size_t i = 0; i < parts.size(); ++i) {
            for (std::size_t j = i + 1; j < parts.size(); ++j) {
                if (parts[i].first->isAncestorOf(parts[j].first) || parts[j].first->isAncestorOf(parts[i].first))
                    continue;
                EXPECT_FALSE(parts[i].second.intersects(parts[j].second))
                    << parts[i].first->objectName().toStdString() << " overlaps "
                    << parts[j].first->objectName().toStdString() << " at " << at;
            }
        }
        // Show in Folder, and Clean or Force Quit and Quit: each whole, Tab goes from one to the next.
        ASSERT_EQ(buttons.size(), route.kind == Route::Kind::memory ? 3U : 2U) << at;
        QApplication::setActiveWindow(window.get());
        buttons.front()->setFocus(Qt::TabFocusReason);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            EXPECT_GE(buttons[i]->width(), buttons[i]->minimumSizeHint().width()) << at;
            EXPECT_EQ(QApplication::focusWidget(), buttons[i]) << at;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    }
}

// Every visible part of a scrolling area's content lies inside its viewport
// sideways: nothing is cut at the area's edge and nothing needs a sideways
// scroll, now or when Tab brings a control into view.
void expectNothingSideways(QScrollArea* scroll, const std::string& at) {
    const QRect viewport = scroll->viewport()->rect();
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "no sideways scroll bar at " << at;
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "nothing to scroll sideways at " << at;
    EXPECT_LE(scroll->widget()->width(), viewport.width()) << "content as wide as the area at " << at;
    for (QWidget* part : scroll->widget()->findChildren<QWidget*>()) {
        if (!part->isVisible()) continue;
        const QRect rect(part->mapTo(scroll->viewport(), QPoint(0, 0)), part->size());
        const std::string what =
            part->objectName().toStdString() + " (" + part->metaObject()->className() + ") at " + at;
        EXPECT_GE(rect.left(), viewport.left()) << what;
        EXPECT_LE(rect.right(), viewport.right()) << what;
    }
}

// Tab from control to control inside the area: none is reached by scrolling sideways.
void expectTabStaysInColumn(QWidget& window, QScrollArea* scroll, const std::string& at) {
    std::vector<QWidget*> controls;
    for (QWidget* part : scroll->widget()->findChildren<QWidget*>()) {
        if (part->isVisible() && part->isEnabled() && (part->focusPolicy() & Qt::TabFocus)) controls.push_back(part);
    }
    if (controls.empty()) return;
    QApplication::setActiveWindow(&window);
    controls.front()->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || !scroll->widget()->isAncestorOf(focused)) break;
        EXPECT_EQ(scroll->horizontalScrollBar()->value(), 0)
            << focused->objectName().toStdString() << " reached sideways at " << at;
        EXPECT_EQ(scroll->widget()->x(), 0) << focused->objectName().toStdString() << " at " << at;
        QTest::keyClick(focused, Qt::Key_Tab);
    }
}

struct SizeCase {
    const char* name;
    QSize size;
    bool onSmallScreen = true;
};
void PrintTo(const SizeCase& sizeCase, std::ostream* out) { *out << sizeCase.name; }

// The window as it opens on a 1366 x 768 screen (at a scale factor of 1).
const QSize laptopOpening =
    WindowFit::within(QRect(0, 0, 1366, 768), MainView::minimumContentSize, MainView::defaultSize).initial;

// A user's own machine (views/RealFigures.h) in the window at its opening
// size and at its smallest on the small screen, and at the opening size on a
// 1366 x 768 screen and in a window 1300 wide on a larger one.
class SmallScreenRealFigures : public ::testing::TestWithParam<SizeCase> {
protected:
    // Rows within rows settle one level per turn, and a column the user shows
    // grows the window first.
    void settle() {
        for (int turn = 0; turn < 12; ++turn) {
            window->flush();
            QApplication::processEvents();
        }
    }
    void open(Route route) {
        testing::realFigures(fixture);
        AppState& state = fixture.make();
        testing::realResults(state);
        window = std::make_unique<MainView>(state, updater, std::vector<std::string>{"Harrowfen"});
        window->setRoute(route);
        window->show();
        if (QScreen* small = testing::smallScreen(); small && GetParam().onSmallScreen)
            window->windowHandle()->setScreen(small);
        window->setMinimumSize(1, 1);
        window->resize(GetParam().size);
        settle();
    }
    // The inspector column, shown as the user shows it where it yielded.
    QScrollArea* showInspector() {
        auto* split = window->findChild<InspectorSplit*>();
        if (!split) return nullptr;
        if (!split->inspectorShown()) window->inspectorAction()->trigger();
        settle();
        auto* scroll = qobject_cast<QScrollArea*>(split->widget(1));
        if (!scroll) scroll = split->widget(1)->findChild<QScrollArea*>();
        return scroll && scroll->isVisible() ? scroll : nullptr;
    }
    std::string at() const {
        return std::string(GetParam().name) + " " + std::to_string(window->width()) + "x" +
               std::to_string(window->height());
    }

    testing::ViewFixture fixture;
    testing::FakeUpdateController* controller = nullptr;
    Updater updater{testing::fakeUpdateControllers(&controller), false};
    std::unique_ptr<MainView> window;
};

// Texts in `root` show whole, wrap onto every line they need, or end in "…";
// button labels show whole.
void expectTextsWhole(QWidget* root, const std::string& at) {
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty()) continue;
        const std::string what =
            label->objectName().toStdString() + " \"" + label->text().toStdString() + "\" at " + at;
        if (label->wordWrap()) {
            EXPECT_GE(label->height(), label->heightForWidth(label->width())) << what << " shows every line";
        } else {
            EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text())) << what;
        }
    }
    for (const ElidedLabel* label : root->findChildren<ElidedLabel*>()) {
        if (!label->isVisible() || !label->isCut()) continue;
        // At the end, or in the middle of a name between kept ends.
        EXPECT_TRUE(label->shownText().contains(QChar(0x2026))) << label->text().toStdString() << " at " << at;
    }
    for (const QPushButton* button : root->findChildren<QPushButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        EXPECT_GE(button->width(), button->sizeHint().width())
            << button->objectName().toStdString() << " \"" << button->text().toStdString() << "\" at " << at;
    }
    for (const QTextEdit* text : root->findChildren<QTextEdit*>()) {
        if (!text->isVisible() || !text->hasHeightForWidth()) continue;
        EXPECT_GE(text->height(), text->heightForWidth(text->width()))
            << text->objectName().toStdString() << " shows every line at " << at;
    }
}

// The Overview reflows to the width it has: fewer card columns, hero texts
// that wrap or end in "…"; nothing is cut at the pane's edge, nothing needs a
// sideways scroll, no button label is clipped (the selection bar's "Clean
// 26 MB" too).
TEST_P(SmallScreenRealFigures, TheOverviewFitsItsPane) {
    open(Route::overview());
    auto* overview = window->findChild<OverviewView*>(QStringLiteral("overview"));
    ASSERT_NE(overview, nullptr);
    auto* scroll = overview->findChild<QScrollArea*>(QStringLiteral("scrollArea"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(overview->findChild<QLabel*>(QStringLiteral("scannedLabel"))->text(),
              QStringLiteral("Scanned 49 seconds ago"));
    ASSERT_TRUE(overview->findChild<QWidget*>(QStringLiteral("trashRow"))->isVisible());
    ASSERT_TRUE(overview->cleanBar()->isVisible());
    EXPECT_EQ(overview->cleanBar()->cleanButton()->text(), QStringLiteral("Clean 26 MB"));

    expectNothingSideways(scroll, at());
    expectTextsWhole(overview, at());
    // Each card gets at least what it needs to show its content whole.
    for (const CategoryCard* card : overview->findChild<CategoryGrid*>(QStringLiteral("grid"))->cards()) {
        EXPECT_GE(card->width(), card->minimumSizeHint().width()) << at();
    }
    expectTabStaysInColumn(*window, scroll, at());
}

// The process inspector shown by the user fits its column as the disk
// inspector does: the figures and the badge stack where narrow, no sideways
// bar, Tab to Quit scrolls nothing sideways (the window grows for the column,
// within the screen). Updated in place from one process to the next, and by
// way of "Select a process" (the figures change while the content is
// hidden), every text shows whole: a long executable path on every line it
// needs, with its file name.
TEST_P(SmallScreenRealFigures, TheProcessInspectorFitsItsColumn) {
    open(Route::memory());
    auto* memory = window->findChild<ProcessesView*>(QStringLiteral("memory"));
    ASSERT_NE(memory, nullptr);
    const auto groupOf = [this](const std::string& name) {
        for (const ProcGroup& group : fixture.state->processes().groups())
            if (group.name == name) return "g:" + group.id;
        ADD_FAILURE() << "no group " << name;
        return std::string();
    };
    memory->setFocused(groupOf("htop"));
    settle();
    QScrollArea* inspector = showInspector();
    ASSERT_NE(inspector, nullptr) << at();
    EXPECT_LE(window->width(), GetParam().onSmallScreen ? testing::smallTestScreen.width() : GetParam().size.width());

    struct Step {
        const char* group;
        const std::string* executable;
        bool byWayOfEmpty;
    };
    const std::string htop = "/usr/bin/htop";
    const std::string firefox = "/usr/lib/firefox-esr/firefox-esr";
    for (const Step& step :
         {Step{"Harrowfen", &testing::ownExecutable, false}, Step{"render-worker", &testing::scratchExecutable, false},
          Step{"firefox-esr", &firefox, false}, Step{"htop", &htop, false},
          Step{"Harrowfen", &testing::ownExecutable, true}, Step{"render-worker", &testing::scratchExecutable, true},
          Step{"firefox-esr", &firefox, true}, Step{"htop", &htop, true}}) {
        if (step.byWayOfEmpty) {
            memory->setFocused(std::nullopt);
            settle();
        }
        memory->setFocused(groupOf(step.group));
        settle();
        const std::string here =
            std::string(step.group) + (step.byWayOfEmpty ? " after the empty state" : " in place") + " at " + at();
        // The column the user showed stays, whatever the figures' widths.
        ASSERT_TRUE(inspector->isVisible()) << here;
        auto* executable = inspector->findChild<QTextEdit*>(QStringLiteral("meta:Executable"));
        ASSERT_NE(executable, nullptr);
        EXPECT_EQ(executable->toPlainText(), QString::fromStdString(*step.executable)) << here;
        expectNothingSideways(inspector, here);
        expectTextsWhole(inspector, here);
        expectTabStaysInColumn(*window, inspector, here);
    }
}

// The disk inspector shown by the user, with a long name, a large figure and
// a long location, and with the Trash: the same.
TEST_P(SmallScreenRealFigures, TheItemInspectorFitsItsColumn) {
    struct Case {
        DiskCategory category;
        const char* item;
    };
    for (const Case& c :
         {Case{DiskCategory::large, "/home/demo/VMs/debian-12-with-a-rather-long-descriptive-name.qcow2"},
          Case{DiskCategory::rebuildable, "trash"}}) {
        open(Route::disk(c.category));
        auto* category = window->findChild<CategoryView*>(QStringLiteral("category"));
        ASSERT_NE(category, nullptr);
        category->focusItem(c.item);
        settle();
        QScrollArea* inspector = showInspector();
        ASSERT_NE(inspector, nullptr) << at();
        const std::string here = std::string(c.item) + " at " + at();
        expectNothingSideways(inspector, here);
        expectTextsWhole(inspector, here);
        expectTabStaysInColumn(*window, inspector, here);
        window.reset();
        fixture.state.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallScreenRealFigures,
                         ::testing::Values(SizeCase{"opening", smallFit.initial}, SizeCase{"minimum", smallFit.minimum},
                                           SizeCase{"laptop", laptopOpening, false},
                                           SizeCase{"wide", QSize(1300, 800), false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The screens with an inspector column.
const ScreenCase inspectorScreens[] = {{"rebuildable", Route::disk(DiskCategory::rebuildable)},
                                       {"duplicates", Route::disk(DiskCategory::duplicates)},
                                       {"installers", Route::disk(DiskCategory::installers)},
                                       {"large", Route::disk(DiskCategory::large)},
                                       {"memory", Route::memory()}};
const auto screenName = [](const auto& info) { return testing::paramName(info.param.name); };

INSTANTIATE_TEST_SUITE_P(Screens, SmallScreenWindow,
                         ::testing::Values(ScreenCase{"overview", Route::overview()}, inspectorScreens[0],
                                           inspectorScreens[1], inspectorScreens[2], inspectorScreens[3],
                                           inspectorScreens[4]),
                         screenName);
INSTANTIATE_TEST_SUITE_P(Screens, SmallScreenInspector, ::testing::ValuesIn(inspectorScreens), screenName);

}  // namespace
}  // namespace harrowfen
