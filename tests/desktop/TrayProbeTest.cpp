#include "desktop/TrayProbe.h"

#include <gtest/gtest.h>

#include <QDBusVariant>
#include <optional>
#include <vector>

#include "BusFakes.h"
#include "support/ParamName.h"
#include "support/SpinUntil.h"

namespace harrowfen {
namespace {

using namespace std::chrono_literals;
using Tray = TrayProbe::Tray;

// A probe whose answers are kept; Qt's check is counted, never made.
struct Probe {
    Probe(QDBusConnection bus, bool qtSays)
        : tray(
              std::move(bus), [this, qtSays] { return ++qtChecks, qtSays; }, 300ms) {
        QObject::connect(&tray, &TrayProbe::answered, [this](Tray answer) { answers.push_back(answer); });
    }
    // Waits up to 10 s until `count` answers came.
    void waitFor(std::size_t count) {
        testing::spinUntil([&] { return answers.size() >= count; });
    }

    int qtChecks = 0;  // calls of Qt's own (synchronous) check
    std::vector<Tray> answers;
    TrayProbe tray;
};

TEST(TrayProbeTest, WithoutABusQtIsAskedButNeverFromWithinStart) {
    Probe probe(QDBusConnection(QStringLiteral("no such connection")), true);
    probe.tray.start();
    EXPECT_FALSE(probe.tray.hasAnswered());
    probe.waitFor(1);
    EXPECT_EQ(probe.answers, std::vector<Tray>{Tray::displayServer});
    EXPECT_EQ(probe.qtChecks, 1);
}

struct Watcher {
    const char* name;
    std::optional<QVariantList> reply;  // to every call; none: never answers
    Tray tray;
};

void PrintTo(const Watcher& watcher, std::ostream* out) { *out << watcher.name; }

class TrayWatcherOnPrivateBus : public ::testing::TestWithParam<Watcher> {};

// Whatever a watcher on the bus says, Qt's synchronous check, which would ask
// the watcher again and wait for it, is never made.
TEST_P(TrayWatcherOnPrivateBus, AWatcherIsAskedWithoutQt) {
    if (!testing::onPrivateBus()) GTEST_SKIP() << "needs a private session bus";
    testing::BusNeighbour watcher(QStringLiteral("watcher"), TrayProbe::watcherService, TrayProbe::watcherPath,
                                  GetParam().reply);
    ASSERT_TRUE(watcher.holdsName());
    Probe probe(QDBusConnection::sessionBus(), true);
    probe.tray.start();
    EXPECT_FALSE(probe.tray.hasAnswered());
    probe.waitFor(1);
    EXPECT_EQ(probe.answers, std::vector<Tray>{GetParam().tray});
    EXPECT_EQ(probe.qtChecks, 0);
    EXPECT_EQ(watcher.object.calls, 1);
}

const Watcher kWatchers[] = {
    {"with a host", QVariantList{QVariant::fromValue(QDBusVariant(true))}, Tray::statusNotifier},
    {"without a host", QVariantList{QVariant::fromValue(QDBusVariant(false))}, Tray::none},
    {"never answers", std::nullopt, Tray::none},
};

INSTANTIATE_TEST_SUITE_P(Each, TrayWatcherOnPrivateBus, ::testing::ValuesIn(kWatchers),
                         [](const ::testing::TestParamInfo<Watcher>& info) {
                             return testing::paramName(info.param.name);
                         });

TEST(TrayProbeOnPrivateBus, WithoutAWatcherTheAnswerIsQts) {
    if (!testing::onPrivateBus()) GTEST_SKIP() << "needs a private session bus";
    for (const bool qtSays : {true, false}) {
        Probe probe(QDBusConnection::sessionBus(), qtSays);
        probe.tray.start();
        probe.waitFor(1);
        EXPECT_EQ(probe.answers, std::vector<Tray>{qtSays ? Tray::displayServer : Tray::none});
        EXPECT_EQ(probe.qtChecks, 1);
    }
}

// A panel that starts after the program: the bus tells when the watcher's
// name gets an owner, and the tray comes then; it goes with the watcher and
// comes again with the next one.
TEST(TrayProbeOnPrivateBus, AWatcherThatComesLaterIsFollowed) {
    if (!testing::onPrivateBus()) GTEST_SKIP() << "needs a private session bus";
    Probe probe(QDBusConnection::sessionBus(), false);
    probe.tray.start();
    probe.waitFor(1);
    ASSERT_EQ(probe.answers, std::vector<Tray>{Tray::none});
    const QVariantList host{QVariant::fromValue(QDBusVariant(true))};
    {
        testing::BusNeighbour watcher(QStringLiteral("late watcher"), TrayProbe::watcherService, TrayProbe::watcherPath,
                                      host);
        ASSERT_TRUE(watcher.holdsName());
        probe.waitFor(2);
        EXPECT_EQ(probe.answers, (std::vector<Tray>{Tray::none, Tray::statusNotifier}));
    }
    probe.waitFor(3);
    testing::BusNeighbour again(QStringLiteral("restarted watcher"), TrayProbe::watcherService, TrayProbe::watcherPath,
                                host);
    ASSERT_TRUE(again.holdsName());
    probe.waitFor(4);
    EXPECT_EQ(probe.answers, (std::vector<Tray>{Tray::none, Tray::statusNotifier, Tray::none, Tray::statusNotifier}));
    EXPECT_EQ(probe.qtChecks, 1);
}

}  // namespace
}  // namespace harrowfen
