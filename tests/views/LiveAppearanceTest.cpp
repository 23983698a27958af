// A change between light and dark while the window is open restyles every
// screen: no text is left in the colours of the other appearance.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QListView>

#include "views/DemoWindow.h"
#include "views/kit/Theme.h"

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

}  // namespace
}  // namespace harrowfen
