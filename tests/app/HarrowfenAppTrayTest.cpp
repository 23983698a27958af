/*
 * Runs HarrowfenApp in demo mode on a private session bus beside a fake tray watcher, checking
 * that the tray probe never holds back the main window, and that closing the last window quits the
 * program until a watcher takes the item.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDBusVariant>

#include "app/HarrowfenApp.h"
#include "desktop/BusFakes.h"
#include "desktop/TrayProbe.h"
#include "support/SpinUntil.h"
#include "support/TempFolder.h"
#include "views/window/MainView.h"

namespace harrowfen {
namespace {

TEST(HarrowfenAppOnPrivateBus, TheFirstWindowIsShownAtOnceBesideATrayWatcherThatNeverAnswers) {
    if (!testing::onPrivateBus()) GTEST_SKIP() << "needs a private session bus";
    // std::nullopt as the reply: the neighbour holds the watcher's name but never answers, so the
    // probe stays pending.
    testing::BusNeighbour hung(QStringLiteral("hung watcher"), TrayProbe::watcherService, TrayProbe::watcherPath,
                               std::nullopt);
    ASSERT_TRUE(hung.holdsName());
    const testing::TempFolder home;
    HarrowfenApp app(platform::SystemContext::forHome(home.path()), {"Harrowfen", "--demo"});
    ASSERT_NE(app.mainWindow(), nullptr);
    // Checked right after construction, before any event is processed, so showing the window does
    // not wait for the watcher's reply.
    EXPECT_TRUE(app.mainWindow()->isVisible());
    EXPECT_FALSE(app.trayAnswered());
    EXPECT_FALSE(app.trayShown());
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());  // until a tray is known

    // The probe ends without the watcher ever replying; the tray stays unshown and exactly one
    // call reached the watcher.
    EXPECT_TRUE(testing::spinUntil([&] { return app.trayAnswered(); }));
    EXPECT_FALSE(app.trayShown());
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    EXPECT_EQ(hung.object.calls, 1);
}

// A panel that starts after the program: its watcher gets the item, and from
// then on closing the window leaves the program in the tray.
TEST(HarrowfenAppOnPrivateBus, AWatcherThatComesLaterGetsTheItemAndClosingTheWindowNoLongerQuits) {
    if (!testing::onPrivateBus()) GTEST_SKIP() << "needs a private session bus";
    const testing::TempFolder home;
    HarrowfenApp app(platform::SystemContext::forHome(home.path()), {"Harrowfen", "--demo"});
    ASSERT_TRUE(testing::spinUntil([&] { return app.trayAnswered(); }));
    EXPECT_FALSE(app.trayShown());
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());

    // Says a host is there, and takes the item.
    testing::BusNeighbour watcher(QStringLiteral("late watcher"), TrayProbe::watcherService, TrayProbe::watcherPath,
                                  QVariantList{QVariant::fromValue(QDBusVariant(true))});
    ASSERT_TRUE(watcher.holdsName());
    EXPECT_TRUE(testing::spinUntil([&] { return app.trayShown(); }));
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    EXPECT_EQ(watcher.object.last.member(), QLatin1String("RegisterStatusNotifierItem"));
    // The available space in the demo data, formatted by TrayLabel, reaches the item's tooltip.
    EXPECT_EQ(app.trayToolTip(), QLatin1String("11.4 GB free"));
}

}  // namespace
}  // namespace harrowfen
