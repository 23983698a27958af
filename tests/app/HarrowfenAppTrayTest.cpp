#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "BusFakes.h"
#include "app/HarrowfenApp.h"
#include "app/TrayProbe.h"
#include "support/TempFolder.h"
#include "views/window/MainView.h"

namespace harrowfen {
namespace {

TEST(HarrowfenAppOnPrivateBus, TheFirstWindowIsShownAtOnceBesideATrayWatcherThatNeverAnswers) {
    if (!testing::onPrivateBus()) GTEST_SKIP() << "needs a private session bus";
    testing::BusNeighbour hung(QStringLiteral("hung watcher"), TrayProbe::watcherService, TrayProbe::watcherPath,
                               std::nullopt);
    ASSERT_TRUE(hung.holdsName());
    const testing::TempFolder home;
    HarrowfenApp app(platform::SystemContext::forHome(home.path()), {"Harrowfen", "--demo"});
    ASSERT_NE(app.mainWindow(), nullptr);
    EXPECT_TRUE(app.mainWindow()->isVisible());
    EXPECT_FALSE(app.trayAnswered());
    EXPECT_FALSE(app.trayShown());
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());  // until a tray is known

    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (app.trayAnswered()) loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_TRUE(app.trayAnswered());
    EXPECT_FALSE(app.trayShown());
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    EXPECT_EQ(hung.object.calls, 1);
}

}  // namespace
}  // namespace harrowfen
