/*
 * Implements the hand-driven fakes behind StateFixture. There is an event pump with a time limit,
 * and a FakeTime scheduler that fires recorded timers only when a test advances it. The fixture's
 * dependency bundle wires the fakes, counters and fixture fields into AppState, and a builder
 * makes CleanItems. Timers live in a deque, so a pointer to one entry stays valid while a firing
 * call appends new timers.
 */
#include "state/StateFakes.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace harrowfen::testing {

// Checks the limit before each pump, so it returns false once more than `limit` has passed without
// `done`. It returns true as soon as `done` holds, even on the first check. Each pass processes
// events for up to 10 ms and then sleeps 1 ms.
bool processEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limit.count()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// The first tick falls one period from now. The log entry truncates the seconds to a whole number,
// so 10.5 logs "timer 10". A period of zero seconds makes the timer count as a one-shot.
void FakeTime::startRepeating(QObject* owner, double seconds, std::function<void()> tick) {
    repeatingPeriods.push_back(seconds);
    if (m_log) m_log->add("timer " + std::to_string(static_cast<int>(seconds)));
    m_timers.push_back({owner, monotonic + toDuration(seconds), toDuration(seconds), std::move(tick)});
}

void FakeTime::callOnce(QObject* owner, double seconds, std::function<void()> call) {
    onceDelays.push_back(seconds);
    m_timers.push_back({owner, monotonic + toDuration(seconds), {}, std::move(call)});
}

// Counts one-shots that have not fired yet; repeating timers are never counted.
std::size_t FakeTime::pendingOnce() const {
    return std::count_if(m_timers.begin(), m_timers.end(),
                         [](const Timer& t) { return !t.done && t.period == std::chrono::steady_clock::duration{}; });
}

// Fires timers in due order up to and including `end`, moving both clocks to each due time first.
// A repeating timer is moved on by its period, so a 10 s timer advanced by 25 s fires at 10 and
// 20. The scan restarts after every call, so timers added by a call that fall due before `end`
// fire too. On equal due times the one added first wins.
void FakeTime::advance(double seconds) {
    const auto end = monotonic + toDuration(seconds);
    for (;;) {
        // The earliest timer due by the end; calls may add timers.
        Timer* next = nullptr;
        for (Timer& t : m_timers)
            if (!t.done && t.due <= end && (!next || t.due < next->due)) next = &t;
        if (!next) break;
        const auto step = next->due - monotonic;
        monotonic = next->due;
        wall += std::chrono::duration_cast<TimePoint::duration>(step);
        if (next->period == std::chrono::steady_clock::duration{})
            next->done = true;
        else
            next->due += next->period;
        // A timer whose owner has been destroyed is still used up or moved on, but its call is
        // skipped.
        if (next->owner) {
            auto call = next->call;
            call();
        }
    }
    // The wall clock moves by the same steps as the monotonic one, so an offset from setWallBack
    // is kept.
    wall += std::chrono::duration_cast<TimePoint::duration>(end - monotonic);
    monotonic = end;
}

// The lambdas capture `this`, so the fixture must outlive the store. Each disk read returns
// diskNow as it is at that moment, so a test can change the disk between ticks. runsFromBundle is
// true, so alerts may be posted unless a test turns it off.
AppState::Dependencies StateFixture::dependencies() {
    AppState::Dependencies deps;
    deps.system = platform::SystemContext::forHome("/h");
    deps.system.clock = time->wallClock();
    deps.runsFromBundle = true;
    deps.monotonic = time->monotonicClock();
    deps.diskStatus = [this] {
        ++diskReads;
        diskReadTimes.push_back(time->monotonic);
        log->add("disk");
        return diskNow;
    };
    deps.settings = settings;
    deps.notifier = notifier;
    deps.timers = time;
    deps.runner = runner;
    deps.monitor.memStats = [this] { return memNow; };
    deps.monitor.snapshot = [] { return ProcessTable::Snapshot{}; };
    // Captures the shared log by value, so the launch-items call keeps the log alive on its own.
    deps.monitor.launchItems = [log = log] {
        log->add("monitor start");
        return ProcessKnowledge::LaunchItems{};
    };
    deps.monitor.signaller = nullptr;
    deps.monitor.timers = time;
    deps.scanner = [](const AppState::ScanJob&) {};
    // Every path measures as trashSize, whatever is asked for.
    deps.allocatedSize = [this](const std::string&) { return trashSize; };
    return deps;
}

// The id also serves as name, url and trash target. It is moved into the action last because the
// earlier fields copy it.
CleanItem item(std::string id, DiskCategory category, std::int64_t size, Safety safety) {
    CleanItem made;
    made.id = id;
    made.name = id;
    made.url = id;
    made.category = category;
    made.size = size;
    made.safety = safety;
    made.action = CleanAction::trash(std::move(id));
    return made;
}

}  // namespace harrowfen::testing
