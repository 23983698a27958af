#pragma once
// Fakes for the store's seams: a clock and scheduler moved by hand, a runner
// that holds its jobs until the test runs them, a notifier and a settings
// store that record, and a log of start-up calls.

#include <QCoreApplication>
#include <QPointer>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "state/AppState.h"
#include "support/HeldRunner.h"

namespace harrowfen::testing {

// Runs queued calls until `done` holds or the time is up.
bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10));

// The names of the outside calls in the order they happened.
struct CallLog {
    std::vector<std::string> calls;
    void add(std::string call) { calls.push_back(std::move(call)); }
};

// One clock for both the wall and the monotonic time, and the scheduler that
// fires what falls due as the test advances it.
class FakeTime final : public MonitorTimers {
public:
    explicit FakeTime(std::shared_ptr<CallLog> log = nullptr) : m_log(std::move(log)) {}

    std::chrono::steady_clock::time_point monotonic{std::chrono::hours(1000)};
    TimePoint wall{std::chrono::hours(500'000)};

    void startRepeating(QObject* owner, double seconds, std::function<void()> tick) override;
    void callOnce(QObject* owner, double seconds, std::function<void()> call) override;

    // Moves both clocks; fires every timer that falls due, in time order.
    void advance(double seconds);
    // Only the clocks, as a wall clock set back or forward would.
    void setWallBack(double seconds) { wall -= toDuration(seconds); }

    platform::SystemContext::Clock wallClock() {
        return [this] { return wall; };
    }
    MonotonicClock monotonicClock() {
        return [this] { return monotonic; };
    }
    std::size_t pendingOnce() const;
    // Delays of the one-shot calls, each as asked for, in order.
    std::vector<double> onceDelays;
    std::vector<double> repeatingPeriods;

private:
    struct Timer {
        QPointer<QObject> owner;
        std::chrono::steady_clock::time_point due;
        std::chrono::steady_clock::duration period{};  // zero: once
        std::function<void()> call;
        bool done = false;
    };
    static std::chrono::steady_clock::duration toDuration(double seconds) {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }
    std::shared_ptr<CallLog> m_log;
    std::deque<Timer> m_timers;
};

class RecordingNotifier final : public Notifier {
public:
    struct Post {
        std::string key, title, body;
        bool operator==(const Post&) const = default;
    };
    explicit RecordingNotifier(std::shared_ptr<CallLog> log = nullptr) : m_log(std::move(log)) {}
    void requestPermission() override {
        ++permissionRequests;
        if (m_log) m_log->add("permission");
    }
    void post(const std::string& key, const std::string& title, const std::string& body) override {
        posts.push_back({key, title, body});
    }
    int permissionRequests = 0;
    std::vector<Post> posts;

private:
    std::shared_ptr<CallLog> m_log;
};

// Store dependencies with every outside fact faked: a normal disk, no
// processes, settings in memory, nothing scanned unless the test says so.
struct StateFixture {
    std::shared_ptr<CallLog> log = std::make_shared<CallLog>();
    std::shared_ptr<FakeTime> time = std::make_shared<FakeTime>(log);
    std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>(log);
    std::shared_ptr<MemorySettingsStore> settings = std::make_shared<MemorySettingsStore>();
    std::shared_ptr<BackgroundRunner> runner = std::make_shared<ThreadRunner>();
    DiskStatus diskNow{1'000'000'000'000, 500'000'000'000, 500'000'000'000};
    MemStats memNow;
    int diskReads = 0;
    std::vector<MonotonicTime> diskReadTimes;
    std::int64_t trashSize = 0;  // what measuring the Trash gives

    AppState::Dependencies dependencies();
    std::unique_ptr<AppState> make() { return std::make_unique<AppState>(dependencies()); }
};

}  // namespace harrowfen::testing

namespace harrowfen {
// The store's private steps, for tests.
struct AppStateInternals {
    static void reconcile(AppState& state, const std::unordered_set<std::string>& removedIDs,
                          const std::vector<std::string>& removedPaths) {
        state.reconcile(removedIDs, removedPaths);
    }
    static void refreshDiskSoon(AppState& state) { state.refreshDiskSoon(); }
    static void refreshTrashItem(AppState& state) { state.refreshTrashItem(); }
};
}  // namespace harrowfen

namespace harrowfen::testing {

CleanItem item(std::string id, DiskCategory category, std::int64_t size, Safety safety = Safety::safe);

}  // namespace harrowfen::testing
