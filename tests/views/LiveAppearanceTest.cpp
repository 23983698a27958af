// A change between light and dark while the window is open restyles every
// screen: no text is left in the colours of the other appearance.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>

#include "views/DemoWindow.h"
#include "views/disk/CategoryView.h"
#include "views/kit/Theme.h"
#include "views/memory/ProcessInspector.h"
#include "views/memory/ProcessListModel.h"
#include "views/memory/ProcessesView.h"

namespace harrowfen {
namespace {

using theme::Appearance;

class LiveAppearanceTest : public ::testing::Test, protected testing::DemoWindow {
protected:
    void TearDown() override {
        window.reset();
        theme::applyLook(Appearance::light, true);
    }
    // Every shown label whose text does not stand out from the window.
    std::vector<std::string> unreadableLabels(Appearance appearance) {
        std::vector<std::string> found;
        const QColor ground = theme::color(theme::ColorRole::window, appearance);
        for (QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->isVisible() || label->text().isEmpty()) continue;
            // White text stands on a filled ground of its own (the low-disk banner).
            if (label->palette().color(QPalette::WindowText) == theme::color(theme::ColorRole::onAccent, appearance))
                continue;
            const QColor text = theme::over(label->palette().color(QPalette::WindowText), ground);
            if (theme::contrastRatio(text, ground) < theme::minimumGraphicContrast)
                found.push_back(label->text().toStdString());
        }
        return found;
    }
};

TEST_F(LiveAppearanceTest, EveryScreenFollowsAChangeWhileOpen) {
    open(Route::overview());
    const std::vector<Route> routes = {Route::overview(), Route::disk(DiskCategory::rebuildable), Route::memory()};
    for (const Route& route : routes) show(route);  // each screen built in the light appearance
    for (Appearance appearance : {Appearance::dark, Appearance::light}) {
        theme::applyLook(appearance, true);
        for (const Route& route : routes) {
            // A screen shown before the change, and one built after it.
            show(route);
            settle();
            for (const std::string& text : unreadableLabels(appearance))
                ADD_FAILURE() << (appearance == Appearance::dark ? "dark" : "light") << ": \"" << text << "\"";
            auto* list = window->findChild<QListView*>(QStringLiteral("listView"));
            if (list && list->isVisible()) {
                EXPECT_EQ(list->palette().color(QPalette::Highlight),
                          theme::color(theme::ColorRole::selection, appearance));
            }
        }
    }
}

// A style sheet takes over the palette of every widget below the one it is
// set on, and each time it is set again (on a change of the look) gives them
// back the palettes they had when it first polished them: lists and labels
// below it keep the colours of the other appearance. Style sheets go only on
// widgets with no widgets below them (prominent buttons).
TEST_F(LiveAppearanceTest, NoStyleSheetStandsAboveOtherWidgets) {
    open(Route::overview());
    const auto check = [this](const std::string& where) {
        settle();
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            if (widget->styleSheet().isEmpty()) continue;
            const auto below = widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            EXPECT_TRUE(below.isEmpty()) << where << ": " << widget->metaObject()->className() << " \""
                                         << widget->objectName().toStdString() << "\" has a style sheet above "
                                         << below.size() << " widgets";
        }
    };
    check("Overview");
    for (DiskCategory category : allDiskCategories) {
        show(Route::disk(category));
        // With an item in the inspector too.
        if (const std::vector<CleanItem>& items = fixture.state->items(category); !items.empty())
            window->findChild<CategoryView*>(QStringLiteral("category"))->focusItem(items.front().id);
        check(std::string(rawValue(category)));
    }
    show(Route::memory());
    auto* memory = window->findChild<ProcessesView*>(QStringLiteral("memory"));
    ASSERT_TRUE(memory);
    const auto* model = memory->findChild<ProcessListModel*>(QStringLiteral("model"));
    ASSERT_TRUE(model && !model->groups().empty());
    memory->setFocused(ProcessListModel::groupKey(model->groups().front().group->id));
    memory->flush();
    ASSERT_FALSE(memory->findChild<ProcessInspector*>(QStringLiteral("inspector"))->showsEmptyState());
    check("Memory");
}

}  // namespace
}  // namespace harrowfen
