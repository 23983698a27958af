/*
 * Tests the store's tick, which reads disk and memory figures and posts one notice per alert kind
 * that is due. It covers which kinds post, which texts and intervals AlertNotices builds, and
 * throttling by monotonic time. The fakes come from StateFixture. The last tests drive
 * DBusNotifier against a private bus whose server records each call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

#include "state/AlertNotices.h"
#include "state/NotificationServer.h"
#include "state/StateFakes.h"

using namespace harrowfen;
using namespace harrowfen::testing;

namespace {

// Three disk figures that AlertNotices reads as no alert, a warning and a critical state; kWarning
// gives "20 GB available." and kCritical "Only 5 GB left."
const DiskStatus kNormal{1'000'000'000'000, 500'000'000'000, 500'000'000'000};
const DiskStatus kWarning{200'000'000'000, 20'000'000'000, 20'000'000'000};
const DiskStatus kCritical{200'000'000'000, 5'000'000'000, 5'000'000'000};

// The swap figure of 3.5 GB is what appears in the memory notice's text.
MemStats withPressure(std::int32_t pressure) {
    MemStats stats;
    stats.pressure = pressure;
    stats.swapUsed = 3'500'000'000;
    return stats;
}

// A store whose monitor has applied its first memory reading.
std::unique_ptr<AppState> started(StateFixture& fixture, AppState::Dependencies deps) {
    auto state = std::make_unique<AppState>(std::move(deps));
    const std::int32_t pressure = fixture.memNow.pressure;
    // Waits until the store's processes show the fixture's pressure and are not refreshing; in
    // demo mode the wait ends at once.
    EXPECT_TRUE(processEventsUntil([&] {
        return state->demo() || (!state->processes().refreshing() && state->processes().stats().pressure == pressure);
    }));
    return state;
}

// Sorted, so the expected lists do not depend on the order of posting.
std::vector<std::string> keys(const RecordingNotifier& notifier) {
    std::vector<std::string> out;
    for (const auto& post : notifier.posts) out.push_back(post.key);
    std::sort(out.begin(), out.end());
    return out;
}

struct TickCase {
    const char* what;
    DiskStatus disk;
    std::int32_t pressure;
    QVariant alerts;
    bool demo;
    bool bundle;
    std::vector<std::string> posted;
};

void PrintTo(const TickCase& c, std::ostream* os) { *os << c.what; }

class Tick : public ::testing::TestWithParam<TickCase> {};

// The start-up tick and one more tick after the monitor's first reading.
TEST_P(Tick, PostsTheDueKinds) {
    const TickCase& c = GetParam();
    StateFixture fixture;
    fixture.diskNow = c.disk;
    fixture.memNow = withPressure(c.pressure);
    // Only a case with a value writes the setting; an invalid QVariant leaves the default, which
    // is on.
    if (c.alerts.isValid()) fixture.settings->setValue(Settings::alertsEnabledKey, c.alerts);
    AppState::Dependencies deps = fixture.dependencies();
    deps.launch.demo = c.demo;
    deps.monitor.demo = c.demo;
    deps.runsFromBundle = c.bundle;
    auto state = started(fixture, std::move(deps));
    // A second tick. Each kind still appears only once, because its interval has not passed, and
    // the record holds one entry per posted kind.
    state->tick();
    EXPECT_EQ(keys(*fixture.notifier), c.posted) << c.what;
    EXPECT_EQ(state->lastNotified().size(), c.posted.size()) << c.what;
    // In demo mode the store reports AlertNotices' demo figures, not the faked disk.
    EXPECT_EQ(state->disk(), c.demo ? AlertNotices::demoDiskStatus() : c.disk) << c.what;
}

// Pressure 4 is critical and 3 is not. Turning alerts off, demo mode, or running outside a bundle
// suppresses even critical disk and memory.
INSTANTIATE_TEST_SUITE_P(
    Store, Tick,
    ::testing::Values(
        TickCase{"normal disk, elevated memory", kNormal, 2, {}, false, true, {}},
        TickCase{"warning disk", kWarning, 1, {}, false, true, {"disk-warning"}},
        TickCase{"critical disk", kCritical, 1, {}, false, true, {"disk-critical"}},
        TickCase{"critical memory", kNormal, 4, {}, false, true, {"mem-critical"}},
        TickCase{"pressure 3 is not critical", kNormal, 3, {}, false, true, {}},
        TickCase{"warning disk and critical memory", kWarning, 4, {}, false, true, {"disk-warning", "mem-critical"}},
        TickCase{"alerts off", kCritical, 4, false, false, true, {}},
        TickCase{"alerts off as text", kCritical, 4, QStringLiteral("false"), false, true, {}},
        TickCase{"alerts on as text", kCritical, 1, QStringLiteral("true"), false, true, {"disk-critical"}},
        TickCase{"demo mode", kCritical, 4, {}, true, true, {}},
        TickCase{"not run from a bundle", kCritical, 4, {}, false, false, {}}));

// The second field is the kind's interval in seconds: 21'600 for a disk warning, 3'600 for a
// critical disk and 1'800 for critical memory, the figures the Interval cases use. A normal disk
// and pressure 2 give no notice.
TEST(TickTexts, AreBuiltFromTheFiguresOfTheTick) {
    EXPECT_EQ(AlertNotices::forDisk(kWarning),
              (AlertNotice{"disk-warning", 21'600, "Disk space is getting low", "20 GB available."}));
    EXPECT_EQ(AlertNotices::forDisk(kCritical),
              (AlertNotice{
                  "disk-critical", 3'600, "Your disk is almost full",
                  "Only 5 GB left. The system slows down and apps can fail to save. Open Harrowfen to free space."}));
    EXPECT_EQ(
        AlertNotices::forMemory(withPressure(4)),
        (AlertNotice{"mem-critical", 1'800, "Memory pressure is critical",
                     "Your computer is swapping heavily (3.5 GB swap). Quit heavy apps in Harrowfen \u203a Memory."}));
    EXPECT_FALSE(AlertNotices::forDisk(kNormal));
    EXPECT_FALSE(AlertNotices::forMemory(withPressure(2)));
    MemStats huge = withPressure(4);
    huge.swapUsed = UINT64_MAX;  // clamped, not wrapped to a negative count
    // No '-' anywhere in the body, so no negative figure was printed.
    EXPECT_EQ(AlertNotices::forMemory(huge)->body.find('-'), std::string::npos);
}

// Outside the bundle, building the store with a critical disk leaves nothing in the record.
TEST(TickState, NotOutsideTheBundleLeavesNoRecord) {
    StateFixture fixture;
    fixture.diskNow = kCritical;
    AppState::Dependencies deps = fixture.dependencies();
    deps.runsFromBundle = false;
    AppState state(std::move(deps));
    EXPECT_TRUE(state.lastNotified().empty());
}

struct IntervalCase {
    DiskStatus disk;
    std::int32_t pressure;
    std::string key;
    double every;
};

void PrintTo(const IntervalCase& c, std::ostream* os) { *os << c.key; }

class Interval : public ::testing::TestWithParam<IntervalCase> {};

// Ticks come every 10 s from the timer; a kind posts again at the first tick
// at least its interval after the last posting, and not a second before.
TEST_P(Interval, PostsAgainOnlyOnceTheIntervalHasPassed) {
    const IntervalCase& c = GetParam();
    StateFixture fixture;
    fixture.diskNow = c.disk;
    fixture.memNow = withPressure(c.pressure);
    auto state = started(fixture, fixture.dependencies());
    state->tick();
    const auto posted = [&] {
        return std::count_if(fixture.notifier->posts.begin(), fixture.notifier->posts.end(),
                             [&](const auto& p) { return p.key == c.key; });
    };
    ASSERT_EQ(posted(), 1);
    // With 10 s ticks and an interval that is a multiple of 10, advancing every−1 fires ticks only
    // up to every−10. For 3'600 the last of them is at 3'590, so nothing posts. One more second
    // reaches the tick due at exactly the interval.
    fixture.time->advance(c.every - 1);
    EXPECT_EQ(posted(), 1);
    fixture.time->advance(1);
    EXPECT_EQ(posted(), 2);
    // Setting the wall clock back a day changes nothing: intervals are monotonic.
    fixture.time->setWallBack(86'400);
    // A third posting at twice the interval on the monotonic clock, although the wall clock now
    // reads a day earlier.
    fixture.time->advance(c.every);
    EXPECT_EQ(posted(), 3);
}

INSTANTIATE_TEST_SUITE_P(Store, Interval,
                         ::testing::Values(IntervalCase{kWarning, 1, "disk-warning", 21'600},
                                           IntervalCase{kCritical, 1, "disk-critical", 3'600},
                                           IntervalCase{kNormal, 4, "mem-critical", 1'800}));

TEST(TickState, KindsKeepTheirOwnIntervalsAndAlertsOffKeepsTheRecord) {
    StateFixture fixture;
    fixture.diskNow = kWarning;
    auto state = fixture.make();
    // Building the store runs the start-up tick, which already posts the warning.
    ASSERT_EQ(keys(*fixture.notifier), std::vector<std::string>{"disk-warning"});
    fixture.diskNow = kCritical;
    fixture.time->advance(60);
    // Critical is a separate kind with its own interval, so it posts 60 s after the warning.
    EXPECT_EQ(keys(*fixture.notifier), (std::vector<std::string>{"disk-critical", "disk-warning"}));

    fixture.settings->setValue(Settings::alertsEnabledKey, false);
    const int readsBefore = fixture.diskReads;
    // 7'200 s at one tick per 10 s is 720 ticks, each reading the disk with alerts off. No notices
    // post, and the two entries in the record are kept.
    fixture.time->advance(7'200);
    EXPECT_EQ(fixture.notifier->posts.size(), 2u);
    EXPECT_EQ(fixture.diskReads - readsBefore, 720);  // still re-read at every tick
    EXPECT_EQ(state->lastNotified().size(), 2u);
}

// ------------------------------------------------------ the real notifier

TEST(DBusNotifier, PostsThroughTheSessionBusAndReplacesPerKind) {
    // A bus of its own whose notification server records every call.
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    DBusNotifier notifier(bus.address());
    notifier.post("disk-warning", "Disk space is getting low", "20 GB available.");
    // Waits for the server's id for the first notice, so the next post of the same kind can
    // replace it.
    ASSERT_TRUE(processEventsUntil([&] { return notifier.shownId("disk-warning").has_value(); }));
    notifier.post("disk-warning", "Disk space is getting low", "19 GB available.");
    notifier.post("mem-critical", "Memory pressure is critical", "Swapping.");
    ASSERT_TRUE(processEventsUntil([&] { return bus.server.calls.size() == 3; }));

    const auto& calls = bus.server.calls;
    EXPECT_EQ(calls[0].appName, "Harrowfen");
    EXPECT_EQ(calls[0].icon, "harrowfen");
    EXPECT_EQ(calls[0].summary, "Disk space is getting low");
    EXPECT_EQ(calls[0].body, "20 GB available.");
    // The first notice of a kind replaces nothing, and -1 leaves the display time to the server.
    EXPECT_EQ(calls[0].replacesId, 0u);
    EXPECT_EQ(calls[0].timeout, -1);
    EXPECT_EQ(calls[1].replacesId, *notifier.shownId("disk-warning"));
    EXPECT_EQ(calls[1].body, "19 GB available.");
    // A different kind gets a notice of its own rather than replacing the disk warning.
    EXPECT_EQ(calls[2].replacesId, 0u);
}

TEST(DBusNotifier, TheStoreTickReachesTheServer) {
    PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    StateFixture fixture;
    fixture.diskNow = kCritical;
    AppState::Dependencies deps = fixture.dependencies();
    deps.notifier = std::make_shared<DBusNotifier>(bus.address());
    AppState state(std::move(deps));
    // The store's start-up tick alone posts the critical disk notice through the bus.
    ASSERT_TRUE(processEventsUntil([&] { return bus.server.calls.size() == 1; }));
    EXPECT_EQ(bus.server.calls[0].summary, "Your disk is almost full");
    EXPECT_EQ(bus.server.calls[0].body.toStdString(),
              "Only 5 GB left. The system slows down and apps can fail to save. Open Harrowfen to free space.");
}

TEST(DBusNotifier, WithoutABusNothingIsPostedAndNothingFails) {
    // A socket path that does not exist, so no bus can be reached.
    DBusNotifier notifier(QStringLiteral("unix:path=/nonexistent/harrowfen-test-bus"));
    notifier.requestPermission();
    notifier.post("disk-critical", "t", "b");
    QCoreApplication::processEvents();
    // A failed post leaves no id recorded for the kind.
    EXPECT_FALSE(notifier.shownId("disk-critical"));
}

}  // namespace
