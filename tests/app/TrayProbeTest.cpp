#include "app/TrayProbe.h"

#include <gtest/gtest.h>

#include <QDBusVariant>
#include <QEventLoop>
#include <QTimer>
#include <optional>

#include "BusFakes.h"

namespace harrowfen {
namespace {

using namespace std::chrono_literals;

struct Outcome {
    std::optional<bool> available;  // none: no answer within 10 s
    int qtChecks = 0;               // calls of Qt's own (synchronous) check
    bool answeredInsideStart = false;
};

Outcome probe(QDBusConnection bus, bool qtSays) {
    Outcome outcome;
    TrayProbe tray(
        std::move(bus), [&] { return ++outcome.qtChecks, qtSays; }, 300ms);
    QEventLoop loop;
    QObject::connect(&tray, &TrayProbe::answered, &loop, [&](bool available) {
        outcome.available = available;
        loop.quit();
    });
    tray.start();
    // Read straight after start(), this shows whether the answer came before start() returned.
    outcome.answeredInsideStart = tray.hasAnswered();
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    // The loop is entered only while there is no answer, so an answer given inside start() cannot
    // leave it waiting the full 10 s.
    if (!outcome.available) loop.exec();
    return outcome;
}

TEST(TrayProbeTest, WithoutABusQtIsAskedButNeverFromWithinStart) {
    const Outcome outcome = probe(QDBusConnection(QStringLiteral("no such connection")), true);
    EXPECT_FALSE(outcome.answeredInsideStart);
    EXPECT_EQ(outcome.available, true);
    EXPECT_EQ(outcome.qtChecks, 1);
}

TEST(TrayProbeOnPrivateBus, AWatcherThatNeverAnswersMeansNoTrayAndQtIsNeverAsked) {
    if (!testing::onPrivateBus()) GTEST_SKIP() << "needs a private session bus";
    // A nullopt reply makes the watcher hold its name but never answer; after the 300 ms wait that
    // counts as no tray.
    testing::BusNeighbour hung(QStringLiteral("hung watcher"), TrayProbe::watcherService, TrayProbe::watcherPath,
                               std::nullopt);
    ASSERT_TRUE(hung.holdsName());
    const Outcome outcome = probe(QDBusConnection::sessionBus(), true);
    EXPECT_FALSE(outcome.answeredInsideStart);
    EXPECT_EQ(outcome.available, false);
    EXPECT_EQ(outcome.qtChecks, 0);
    EXPECT_EQ(hung.object.calls, 1);
}

TEST(TrayProbeOnPrivateBus, AWatcherThatAnswersOrNoneAtAllLeavesTheAnswerToQt) {
    if (!testing::onPrivateBus()) GTEST_SKIP() << "needs a private session bus";
    {
        testing::BusNeighbour watcher(QStringLiteral("watcher"), TrayProbe::watcherService, TrayProbe::watcherPath,
                                      QVariantList{QVariant::fromValue(QDBusVariant(true))});
        ASSERT_TRUE(watcher.holdsName());
        const Outcome outcome = probe(QDBusConnection::sessionBus(), true);
        EXPECT_EQ(outcome.available, true);
        EXPECT_EQ(outcome.qtChecks, 1);
        EXPECT_EQ(watcher.object.calls, 1);
    }
    // With no watcher on the bus, Qt's check alone decides: false here.
    const Outcome none = probe(QDBusConnection::sessionBus(), false);
    EXPECT_EQ(none.available, false);
    EXPECT_EQ(none.qtChecks, 1);
}

}  // namespace
}  // namespace harrowfen
