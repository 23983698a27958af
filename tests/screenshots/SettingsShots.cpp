// The settings window's content, as stored, after a change that could not be saved, and with
// keyboard focus on a switch.
#include <QApplication>
#include <QCheckBox>
#include <QVBoxLayout>

#include "screenshots/Shots.h"
#include "state/AppState.h"
#include "update/FakeUpdateController.h"
#include "update/Updater.h"
#include "views/ViewFixture.h"
#include "views/window/SettingsView.h"

namespace harrowfen::shots {
namespace {

class SettingsScene : public QWidget {
public:
    SettingsScene() {
        AppState::Dependencies deps = m_fixture.base.dependencies();
        deps.settings = std::make_shared<testing::UnwritableSettingsStore>();
        m_state = std::make_unique<AppState>(std::move(deps));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new SettingsView(*m_state, m_updater, {true, QStringLiteral("1.3.0"), QString()}));
    }

private:
    testing::ViewFixture m_fixture;
    std::unique_ptr<AppState> m_state;
    Updater m_updater{testing::fakeUpdateControllers(), true};
};

ShotList settingsShots() {
    return {
        {"settings", {560, 420}, [] { return std::make_unique<SettingsScene>(); }},
        {"settings-unsaved",
         {560, 460},
         [] { return std::make_unique<SettingsScene>(); },
         [](QWidget& widget) -> QWidget* {
             widget.findChild<QCheckBox*>(QStringLiteral("alertsToggle"))->click();
             return &widget;
         }},
        // Keyboard focus on a switch (as after Tab): the ring in the accent.
        {"settings-focus",
         {560, 420},
         [] { return std::make_unique<SettingsScene>(); },
         [](QWidget& widget) -> QWidget* {
             QApplication::setActiveWindow(widget.window());
             widget.window()->setAttribute(Qt::WA_KeyboardFocusChange);
             widget.findChild<QCheckBox*>(QStringLiteral("automaticDownloadsToggle"))->setFocus(Qt::TabFocusReason);
             return &widget;
         }},
    };
}

const bool registered = registerShots(settingsShots);

}  // namespace
}  // namespace harrowfen::shots
