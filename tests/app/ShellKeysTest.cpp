// The shell's keyboard and tray: Escape and Ctrl+W close the settings window;
// the tray's tooltip says what its figure is; its panel opens on the screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTest>

#include "app/HarrowfenApp.h"
#include "platform/SystemContext.h"
#include "support/TempFolder.h"
#include "views/window/MenuBarView.h"
#include "views/window/TrayLabel.h"

namespace harrowfen {
namespace {

TEST(ShellKeys, EscapeAndCtrlWCloseTheSettingsWindow) {
    const testing::TempFolder home;
    HarrowfenApp app(platform::SystemContext::forHome(home.path()), {"Harrowfen", "--demo"});
    for (QKeyCombination key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_W)}) {
        app.openSettings();
        QWidget* settings = app.settingsWindow();
        ASSERT_NE(settings, nullptr);
        QApplication::setActiveWindow(settings);
        ASSERT_TRUE(settings->isVisible());
        QTest::keyClick(settings, key.key(), key.keyboardModifiers());
        EXPECT_FALSE(settings->isVisible()) << key.toCombined();
    }
}

TEST(ShellKeys, TheTrayTooltipSaysWhatTheFigureIs) {
    const std::int64_t tb = 1'000'000'000'000;
    const TrayLabel label = TrayLabel::of({tb, 11'400'000'000, 0});
    EXPECT_EQ(label.text, QStringLiteral("11.4 GB"));
    EXPECT_EQ(label.toolTip, QStringLiteral("11.4 GB free"));
}

// A tray host's click beyond every screen (device pixels of a larger display,
// say) still opens the panel inside the screen's available area.
TEST(ShellKeys, ThePanelOpensInsideTheScreenWhereverTheClickWas) {
    const testing::TempFolder home;
    HarrowfenApp app(platform::SystemContext::forHome(home.path()), {"Harrowfen", "--demo"});
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QPoint click : {QPoint(1850, 1180), QPoint(-400, 30), area.center()}) {
        app.openPanel(click);
        ASSERT_NE(app.panel(), nullptr);
        QWidget* popup = app.panel()->window();
        EXPECT_TRUE(area.contains(popup->geometry())) << click.x() << "," << click.y();
        popup->close();
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace harrowfen
