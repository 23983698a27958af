// The look follows the desktop's light or dark appearance while the program
// runs: the portal's colour scheme, and a palette a desktop's platform theme
// sets from outside.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QLabel>

#include "app/DesktopAppearance.h"
#include "desktop/BusFakes.h"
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

// The program watches the portal's signal on the bus: a switch made on the
// desktop while the program runs reaches the look, both ways.
TEST(DesktopAppearanceOnPrivateBus, ThePortalsSwitchIsFollowedBothWays) {
    if (!testing::onPrivateBus()) GTEST_SKIP() << "needs a private session bus";
    const QPalette saved = QApplication::palette();
    // Made first, as in the program: nothing else has used the bus's types yet.
    DesktopAppearance desktop(QDBusConnection::sessionBus(), true);
    // The portal appears, says "light" to every Read (in the variant in a
    // variant it sends), and switches twice.
    testing::BusNeighbour portal(
        QStringLiteral("portal"), QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QVariantList{QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(2u)))))});
    ASSERT_TRUE(portal.holdsName());
    desktop.setPortalScheme(2u);
    const auto switchTo = [&](unsigned scheme, Appearance appearance) {
        QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                          QStringLiteral("org.freedesktop.portal.Settings"),
                                                          QStringLiteral("SettingChanged"));
        changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
                << QVariant::fromValue(QDBusVariant(QVariant(scheme)));
        // Sent again until it is followed: the connection learns the name's
        // new owner from the bus a moment after the portal took it, and a
        // signal from an owner it does not know yet is not delivered.
        QElapsedTimer clock;
        clock.start();
        qint64 sentAt = -1000;
        while (clock.elapsed() < 10000 && QApplication::palette() != theme::palette(appearance)) {
            if (clock.elapsed() - sentAt >= 500) {
                if (!portal.send(changed)) return false;
                sentAt = clock.elapsed();
            }
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return QApplication::palette() == theme::palette(appearance);
    };
    EXPECT_TRUE(switchTo(1, Appearance::dark));
    EXPECT_TRUE(switchTo(2, Appearance::light));
    QApplication::setPalette(saved);
}

}  // namespace
}  // namespace harrowfen
