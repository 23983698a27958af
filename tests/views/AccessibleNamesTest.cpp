// What a screen reader reads: every control of every screen has a name and
// Tab stops only at controls; the cards, the list rows and the sidebar's
// pressure dot say what they show; the low-disk banner is announced.

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QListView>

#include "model/Util.h"
#include "state/AppState.h"
#include "views/AccessibleTree.h"
#include "views/DemoWindow.h"
#include "views/kit/Text.h"
#include "views/window/StatusTexts.h"

namespace harrowfen {
namespace {

// DemoWindow supplies the window, fixture, open, show and settle used by these tests.
class AccessibleNamesTest : public ::testing::Test, protected testing::DemoWindow {
protected:
    // The whole window's accessible tree, flattened with parents before children.
    std::vector<testing::AccessibleNode> tree() { return testing::accessibleTree(window.get()); }
    // The rows of the shown list `list` of the screen named `screen`.
    static std::string routeName(const Route& route) {
        // A label for failure messages: "overview", "memory", or the disk category's title.
        switch (route.kind) {
            case Route::Kind::overview:
                return "overview";
            case Route::Kind::memory:
                return "memory";
            case Route::Kind::disk:
                return std::string(title(route.category));
        }
        // Reached only when kind holds a value outside the listed kinds.
        return {};
    }
    QAbstractItemModel* listModel(const char* screen, const char* list) {
        // The screen is found by object name, then the list view inside it; a missing list view
        // gives a null model.
        auto* view = window->findChild<QWidget*>(QLatin1String(screen))->findChild<QListView*>(QLatin1String(list));
        return view ? view->model() : nullptr;
    }
};

// Every control has a name, and Tab stops only at controls: on every screen,
// with nothing focused and with a row explained in the inspector.
TEST_F(AccessibleNamesTest, EveryControlOfEveryScreenHasAName) {
    // The first screen is opened once; every later screen is reached by show.
    open(Route::overview());
    for (const Route& route : {Route::overview(), Route::disk(DiskCategory::rebuildable),
                               Route::disk(DiskCategory::duplicates), Route::memory()}) {
        show(route);
        // Each screen is checked twice: as shown, and with its first selectable row made current
        // so the inspector's controls are included.
        for (const bool inspected : {false, true}) {
            if (inspected) {
                auto* list = window->findChild<QListView*>(
                    route.kind == Route::Kind::memory ? QStringLiteral("list") : QStringLiteral("listView"));
                // A screen without a list skips the inspected pass.
                if (!list) continue;
                for (int row = 0; row < list->model()->rowCount(); ++row) {
                    if (!(list->model()->flags(list->model()->index(row, 0)) & Qt::ItemIsSelectable)) continue;
                    list->setCurrentIndex(list->model()->index(row, 0));
                    break;
                }
                // settle lets the views update before the tree is read.
                settle();
            }
            const std::string where = routeName(route) + (inspected ? ", a row inspected" : "");
            // Each offender is a separate failure with its screen and path, so one run lists all
            // of them.
            for (const testing::AccessibleNode& node : testing::unnamedControls(window.get()))
                ADD_FAILURE() << where << ": unnamed: " << node.path.toStdString();
            for (const testing::AccessibleNode& node : testing::idleTabStops(window.get()))
                ADD_FAILURE() << where << ": Tab stops at no control: " << node.path.toStdString();
        }
    }
}

// The low-disk banner is an alert: a screen reader announces it when it
// appears, with its whole text.
TEST_F(AccessibleNamesTest, TheLowDiskBannerIsAnAlert) {
    open(Route::overview());
    // The alert check needs the demo disk's state to be critical, so the banner is shown.
    ASSERT_EQ(fixture.state->disk().level(), AlertLevel::critical) << "the demo disk is almost full";
    const QString text = StatusTexts::lowDisk(fixture.state->disk());
    std::vector<testing::AccessibleNode> alerts;
    for (const testing::AccessibleNode& node : tree())
        if (node.role == QAccessible::AlertMessage) alerts.push_back(node);
    // Exactly one alert is expected, and its name must be the whole low-disk text.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front().name, text);
}

TEST_F(AccessibleNamesTest, CardsSayWhatTheyHold) {
    open(Route::overview());
    const auto nodes = tree();
    const QString total = qText(Fmt::bytes(fixture.state->total(DiskCategory::rebuildable)));
    // The rebuildable card is found by its name: "Rebuildable, " followed by the formatted total.
    const testing::AccessibleNode* card = testing::findNamed(nodes, QStringLiteral("Rebuildable, ") + total);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->role, QAccessible::PushButton);
    EXPECT_TRUE(card->description.contains(QStringLiteral("Biggest: "))) << card->description.toStdString();
    // The card, not the heading above it of the same words.
    const testing::AccessibleNode* memory = nullptr;
    // A heading carries the same words, so only a push button matches; if several do, the last one
    // wins.
    for (const testing::AccessibleNode& node : nodes) {
        if (node.role == QAccessible::PushButton && node.name == QStringLiteral("Memory — heaviest apps"))
            memory = &node;
    }
    ASSERT_NE(memory, nullptr);
    const ProcGroup& heaviest = fixture.state->processes().groups().front();
    EXPECT_TRUE(memory->description.startsWith(qText(heaviest.name) + QStringLiteral(", ") +
                                               qText(Fmt::bytesOfUnsigned(heaviest.totalMemory()))))
        << memory->description.toStdString();
}

TEST_F(AccessibleNamesTest, RowsSayNameSizeAndSafetyOrMemory) {
    open(Route::disk(DiskCategory::rebuildable));
    QAbstractItemModel* items = listModel("category", "listView");
    ASSERT_NE(items, nullptr);
    const CleanItem& first = fixture.state->items(DiskCategory::rebuildable).front();
    const QModelIndex row = items->index(0, 0);
    // A disk row's accessible text is its name, size and safety title joined by ", ", and its
    // description starts with its kind.
    EXPECT_EQ(row.data(Qt::AccessibleTextRole).toString(), qText(first.name) + QStringLiteral(", ") +
                                                               qText(Fmt::bytes(first.size)) + QStringLiteral(", ") +
                                                               qText(title(first.safety)));
    EXPECT_TRUE(row.data(Qt::AccessibleDescriptionRole).toString().startsWith(qText(first.kind)));

    show(Route::memory());
    QAbstractItemModel* processes = listModel("memory", "list");
    ASSERT_NE(processes, nullptr);
    const ProcGroup& heaviest = fixture.state->processes().groups().front();
    // A memory row's accessible text is the group's name and total memory.
    EXPECT_EQ(processes->index(0, 0).data(Qt::AccessibleTextRole).toString(),
              qText(heaviest.name) + QStringLiteral(", ") + qText(Fmt::bytesOfUnsigned(heaviest.totalMemory())));
    EXPECT_FALSE(processes->index(0, 0).data(Qt::AccessibleDescriptionRole).toString().isEmpty());
}

TEST_F(AccessibleNamesTest, TheSidebarSaysTheMemoryPressureInWords) {
    open(Route::overview());
    const QString pressure = qText(fixture.state->processes().stats().pressureLabel());
    const auto nodes = tree();
    // The pressure label appears lowercased after "Processes, memory pressure ".
    EXPECT_NE(testing::findNamed(nodes, QStringLiteral("Processes, memory pressure ") + pressure.toLower()), nullptr);
}

}  // namespace
}  // namespace harrowfen
