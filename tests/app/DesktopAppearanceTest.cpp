// The look follows the desktop's light or dark appearance while the program
// runs: the portal's colour scheme, and a palette a desktop's platform theme
// sets from outside.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "app/DesktopAppearance.h"
#include "views/kit/Theme.h"

namespace harrowfen {
namespace {

using theme::Appearance;

class DesktopAppearanceTest : public ::testing::Test {
protected:
    void TearDown() override { QApplication::setPalette(m_saved); }
    // No session bus: the portal's value is handed in by the test.
    static QDBusConnection noBus() { return QDBusConnection(QStringLiteral("harrowfen-test-no-bus")); }

private:
    QPalette m_saved = QApplication::palette();
};

TEST_F(DesktopAppearanceTest, ThePortalSchemeNamesTheAppearance) {
    EXPECT_EQ(DesktopAppearance::fromPortalScheme(1), Appearance::dark);
    EXPECT_EQ(DesktopAppearance::fromPortalScheme(2), Appearance::light);
    EXPECT_EQ(DesktopAppearance::fromPortalScheme(0), std::nullopt);
    EXPECT_EQ(DesktopAppearance::fromPortalScheme(7), std::nullopt);
}

TEST_F(DesktopAppearanceTest, AChangeOfThePortalSchemeRestylesWhatIsShown) {
    DesktopAppearance desktop(noBus(), true);
    desktop.setPortalScheme(2u);
    QLabel label;
    theme::styleLabel(&label, theme::TextRole::caption, theme::ColorRole::secondary);
    EXPECT_EQ(QApplication::palette(), theme::palette(Appearance::light));

    desktop.setPortalScheme(1u);
    EXPECT_EQ(theme::currentAppearance(), Appearance::dark);
    EXPECT_EQ(QApplication::palette(), theme::palette(Appearance::dark));
    EXPECT_EQ(label.palette().color(QPalette::WindowText), theme::color(theme::ColorRole::secondary, Appearance::dark));

    desktop.setPortalScheme(2u);
    EXPECT_EQ(QApplication::palette(), theme::palette(Appearance::light));
    EXPECT_EQ(label.palette().color(QPalette::WindowText),
              theme::color(theme::ColorRole::secondary, Appearance::light));
}

TEST_F(DesktopAppearanceTest, APaletteSetFromOutsideIsReplacedByTheLookOfItsAppearance) {
    // Without a portal preference, a desktop's platform theme that sets its
    // own dark palette turns the program dark, in its own colours.
    DesktopAppearance desktop(noBus(), true);
    desktop.setPortalScheme(0u);
    QPalette outside(QColor(40, 44, 52));
    outside.setColor(QPalette::Window, QColor(35, 38, 41));
    QApplication::setPalette(outside);
    EXPECT_EQ(theme::currentAppearance(), Appearance::dark);
    EXPECT_EQ(QApplication::palette(), theme::palette(Appearance::dark));

    QPalette light(QColor(239, 240, 241));
    light.setColor(QPalette::Window, QColor(239, 240, 241));
    QApplication::setPalette(light);
    EXPECT_EQ(QApplication::palette(), theme::palette(Appearance::light));
}

TEST_F(DesktopAppearanceTest, ThePortalPreferenceWinsOverThePlatformPalette) {
    DesktopAppearance desktop(noBus(), true);
    desktop.setPortalScheme(1u);
    EXPECT_EQ(desktop.wanted(), Appearance::dark);
    // The offscreen platform's own palette is light; the portal still says dark.
    QEvent themeChange(QEvent::ThemeChange);
    QLabel window;
    QApplication::sendEvent(&window, &themeChange);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::palette(), theme::palette(Appearance::dark));
}

}  // namespace
}  // namespace harrowfen
