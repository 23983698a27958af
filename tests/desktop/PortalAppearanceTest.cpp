// The desktop portal's colour scheme as the program hears it: the value read
// at start, in the variants the portal wraps it in, and every switch after.
#include "desktop/PortalAppearance.h"

#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QDBusVariant>
#include <optional>
#include <vector>

#include "BusFakes.h"
#include "support/SpinUntil.h"

namespace harrowfen {
namespace {

using Scheme = PortalAppearance::Scheme;

TEST(PortalAppearance, TheValueNamesTheScheme) {
    EXPECT_EQ(PortalAppearance::fromValue(1), Scheme::dark);
    EXPECT_EQ(PortalAppearance::fromValue(2), Scheme::light);
    EXPECT_EQ(PortalAppearance::fromValue(0), Scheme::noPreference);
    EXPECT_EQ(PortalAppearance::fromValue(7), Scheme::noPreference);
}

TEST(PortalAppearanceOnPrivateBus, TheValueReadAtStartAndEverySwitchAreReported) {
    if (!testing::onPrivateBus()) GTEST_SKIP() << "needs a private session bus";
    // The portal answers every Read with "dark", in the variant in a variant it sends.
    testing::BusNeighbour portal(
        QStringLiteral("portal"), QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QVariantList{QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant(1u)))))});
    ASSERT_TRUE(portal.holdsName());
    PortalAppearance appearance(QDBusConnection::sessionBus());
    std::vector<std::optional<unsigned>> heard;
    QObject::connect(&appearance, &PortalAppearance::schemeChanged,
                     [&](std::optional<unsigned> value) { heard.push_back(value); });
    ASSERT_TRUE(testing::spinUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard.front(), 1u);

    // A switch on the desktop; sent again until heard, as the connection
    // learns the name's owner a moment after the portal took it.
    QDBusMessage changed =
        QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                   QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("SettingChanged"));
    changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
            << QVariant::fromValue(QDBusVariant(QVariant(2u)));
    EXPECT_TRUE(testing::spinUntil(
        [&] {
            if (heard.back() == 2u) return true;
            portal.send(changed);
            return false;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(250)));
}

}  // namespace
}  // namespace harrowfen
