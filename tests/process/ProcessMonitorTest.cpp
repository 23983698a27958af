/*
 * Drives ProcessMonitor through fakes passed in its Dependencies: hand-fired timers, a snapshot
 * function the test can hold closed, a signaller that only records, and counters of emitted
 * signals. The monitor takes snapshots off the calling thread and posts the results back, so the
 * tests wait by pumping the Qt event loop until refreshing() is false. The cases cover the first
 * start, ticks dropped while a refresh is busy, which signals fire on which refresh, which quits
 * are refused and how they are sent, demo mode, destruction during a refresh, and signalling a
 * real child process.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/ProcFs.h"
#include "process/ProcessMonitor.h"
#include "support/ChildProcess.h"

using namespace harrowfen;
using harrowfen::testing::SleepingChild;

namespace {

constexpr std::uint32_t kMe = 4321;
constexpr std::int32_t kOwnPid = 777;

// The monitor's clock, advanced by hand: the test fires the repeating tick
// and the one-shot calls itself.
class ManualTimers : public MonitorTimers {
public:
    // owner is a QPointer, so an entry whose owner has been destroyed turns null and is skipped,
    // as a destroyed monitor's timers would be.
    struct Entry {
        QPointer<QObject> owner;
        double seconds;
        std::function<void()> call;
    };
    std::vector<Entry> repeating;
    std::vector<Entry> once;

    void startRepeating(QObject* owner, double seconds, std::function<void()> tick) override {
        repeating.push_back({owner, seconds, std::move(tick)});
    }
    void callOnce(QObject* owner, double seconds, std::function<void()> call) override {
        once.push_back({owner, seconds, std::move(call)});
    }
    void tick() {
        for (auto& e : repeating)
            if (e.owner) e.call();
    }
    void fireOnce() {
        // Pending calls are taken out before any of them runs, so a one-shot scheduled by a call
        // lands in the fresh list and waits for the next fireOnce; clear makes the moved-from
        // vector surely empty.
        auto pending = std::move(once);
        once.clear();
        for (auto& e : pending)
            if (e.owner) e.call();
    }
};

class RecordingSignaller : public ProcessSignaller {
public:
    std::vector<std::pair<platform::ProcessIdentity, int>> sent;
    bool signal(const platform::ProcessIdentity& identity, int signal) override {
        sent.emplace_back(identity, signal);
        // Always reports success, so every quit routed through it counts as done.
        return true;
    }
};

// A snapshot function the test controls: each call returns `next` once the
// gate is open, and counts itself.
struct SnapshotSource {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = true;
    int calls = 0;
    ProcessTable::Snapshot next;

    ProcessTable::Snapshot take() {
        std::unique_lock lock(mutex);
        // Counted before the wait, so callCount shows that a snapshot has begun even while it is
        // held at the closed gate.
        ++calls;
        // Blocks the snapshot thread until setOpen(true); each take returns a copy of next.
        changed.wait(lock, [this] { return open; });
        return next;
    }
    void setOpen(bool value) {
        std::lock_guard lock(mutex);
        open = value;
        changed.notify_all();
    }
    int callCount() {
        std::lock_guard lock(mutex);
        return calls;
    }
    void setNext(ProcessTable::Snapshot snapshot) {
        std::lock_guard lock(mutex);
        next = std::move(snapshot);
    }
};

template <typename Predicate>
bool waitFor(Predicate done, std::chrono::seconds limit = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::yield();
    }
    return true;
}

ProcInfo proc(std::int32_t pid, const std::string& name, std::uint32_t uid = kMe, std::uint64_t memory = 100) {
    ProcInfo p;
    p.pid = pid;
    p.ppid = 1;
    p.uid = uid;
    p.name = name;
    p.path = "/usr/bin/" + name;
    p.memory = memory;
    p.responsiblePID = pid;
    return p;
}

ProcessTable::Snapshot snapshotOf(std::vector<ProcInfo> processes) {
    ProcessTable::Snapshot s;
    for (const ProcInfo& p : processes) {
        const auto n = static_cast<std::uint64_t>(p.pid);
        // A start time of 1000 plus the pid, and program facts built from the pid, give each
        // process a distinct identity; pid 10 gets start time 1010, as the quit test checks.
        s.startTimes[p.pid] = 1000u + n;
        s.programs[p.pid] = {p.name, {0x1000 + n, 0x2000 + n, 0x3000 + n}, platform::FileId{7, n}};
    }
    s.processes = std::move(processes);
    return s;
}

struct Fixture {
    std::shared_ptr<SnapshotSource> source = std::make_shared<SnapshotSource>();
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::shared_ptr<RecordingSignaller> signaller = std::make_shared<RecordingSignaller>();
    std::atomic<int> statsCalls{0};

    ProcessMonitor::Dependencies deps(bool demo = false) {
        ProcessMonitor::Dependencies d;
        d.demo = demo;
        d.uid = kMe;
        d.ownPid = kOwnPid;
        // Used as the total before any memory statistics have been read.
        d.physicalMemory = 8'000;
        // Captures this, so the Fixture must outlive any monitor built from these dependencies.
        d.memStats = [this] {
            ++statsCalls;
            MemStats m;
            m.total = 8'000;
            m.app = 1;
            return m;
        };
        // Holds its own shared_ptr, so the source lives as long as the function does.
        d.snapshot = [source = source] { return source->take(); };
        d.launchItems = [] {
            // One agent keyed by /usr/bin/agent, the path proc gives a process named "agent".
            return ProcessKnowledge::LaunchItems{{"/usr/bin/agent", {"org.agent", "/L/a.plist", "Launch Agent"}}};
        };
        d.timers = timers;
        d.signaller = signaller;
        return d;
    }
};

// Counts emissions of one change signal.
struct Spy {
    int n = 0;
    template <typename Signal>
    Spy(ProcessMonitor* monitor, Signal signal) {
        // Connected with the monitor as context, so the connection ends when the monitor is
        // destroyed.
        QObject::connect(monitor, signal, monitor, [this] { ++n; });
    }
    int count() const { return n; }
};

bool settled(ProcessMonitor& m) {
    return waitFor([&] { return !m.refreshing(); });
}

}  // namespace

// Before any refresh, the stats come from physicalMemory with normal pressure, and groups and pids
// are empty.
TEST(ProcessMonitor, StartsEmptyWithThePhysicalMemory) {
    Fixture f;
    ProcessMonitor monitor(f.deps());
    EXPECT_EQ(monitor.stats().total, 8'000u);
    EXPECT_EQ(monitor.stats().pressure, MemStats::pressureNormal);
    EXPECT_TRUE(monitor.groups().empty());
    EXPECT_TRUE(monitor.byPID().empty());
}

TEST(ProcessMonitor, StartRefreshesOnceAndTicksEveryThreeSecondsSkippingWhileBusy) {
    Fixture f;
    f.source->setNext(snapshotOf({proc(10, "a"), proc(11, "b")}));
    f.source->setOpen(false);
    ProcessMonitor monitor(f.deps());
    Spy launch(&monitor, &ProcessMonitor::launchItemsChanged);
    monitor.start();
    // Launch items are loaded during start itself, before any snapshot returns.
    EXPECT_EQ(launch.count(), 1);
    EXPECT_EQ(monitor.launchItems().size(), 1u);
    ASSERT_EQ(f.timers->repeating.size(), 1u);
    EXPECT_EQ(f.timers->repeating[0].seconds, 3.0);
    // The gate is closed, so the first refresh has started but is held.
    ASSERT_TRUE(waitFor([&] { return f.source->callCount() == 1; }));
    EXPECT_TRUE(monitor.refreshing());

    f.timers->tick();  // a slow snapshot: both ticks are dropped, not queued
    f.timers->tick();
    f.source->setOpen(true);
    ASSERT_TRUE(settled(monitor));
    EXPECT_EQ(f.source->callCount(), 1);
    EXPECT_EQ(monitor.byPID().size(), 2u);
    EXPECT_EQ(monitor.stats().app, 1u);

    f.timers->tick();
    ASSERT_TRUE(settled(monitor));
    EXPECT_EQ(f.source->callCount(), 2);
    monitor.start();  // only the first start counts
    EXPECT_EQ(f.timers->repeating.size(), 1u);
}

TEST(ProcessMonitor, ByPidNotifiesOnlyOnChangeStatsAndGroupsAlways) {
    Fixture f;
    f.source->setNext(snapshotOf({proc(10, "a"), proc(11, "b")}));
    ProcessMonitor monitor(f.deps());
    Spy byPID(&monitor, &ProcessMonitor::byPIDChanged);
    Spy groups(&monitor, &ProcessMonitor::groupsChanged);
    Spy stats(&monitor, &ProcessMonitor::statsChanged);
    monitor.refresh();
    ASSERT_TRUE(settled(monitor));
    monitor.refresh();
    ASSERT_TRUE(settled(monitor));
    // After two identical snapshots, byPIDChanged has fired once, while groupsChanged and
    // statsChanged fire on each refresh.
    EXPECT_EQ(byPID.count(), 1);
    EXPECT_EQ(groups.count(), 2);
    EXPECT_EQ(stats.count(), 2);

    auto changed = snapshotOf({proc(10, "a"), proc(11, "b")});
    // A change in one process's CPU alone is enough to make the pid table differ.
    changed.processes[1].cpu = 2.5;
    f.source->setNext(changed);
    monitor.refresh();
    ASSERT_TRUE(settled(monitor));
    EXPECT_EQ(byPID.count(), 2);
    EXPECT_EQ(monitor.byPID().at(11).cpu, 2.5);

    f.source->setNext({});  // /proc could not be read: an empty snapshot, everything empties
    monitor.refresh();
    ASSERT_TRUE(settled(monitor));
    EXPECT_EQ(byPID.count(), 3);
    EXPECT_TRUE(monitor.groups().empty());
}

TEST(ProcessMonitor, QuitRefusalsAndTheRefreshAfter) {
    Fixture f;
    f.source->setNext(snapshotOf({proc(10, "mine"), proc(11, "rootly", 0), proc(12, "WindowServer"),
                                  proc(kOwnPid, "Harrowfen"), proc(1, "init-like")}));
    ProcessMonitor monitor(f.deps());
    monitor.refresh();
    ASSERT_TRUE(settled(monitor));

    // QuitCounts holds done, then refused. Each of the five is refused (a pid not in the snapshot,
    // uid 0's process, WindowServer, the monitor's own pid and pid 1), and nothing is signalled.
    EXPECT_EQ(monitor.quit({999, 11, 12, kOwnPid, 1}, false), (ProcessMonitor::QuitCounts{0, 5}));
    EXPECT_TRUE(f.signaller->sent.empty());
    // Any quit schedules a one-shot refresh 1.5 s later, which takes a second snapshot when fired.
    ASSERT_EQ(f.timers->once.size(), 1u);
    EXPECT_EQ(f.timers->once[0].seconds, 1.5);
    f.timers->fireOnce();
    ASSERT_TRUE(settled(monitor));
    EXPECT_EQ(f.source->callCount(), 2);

    EXPECT_EQ(monitor.quit({}, true), (ProcessMonitor::QuitCounts{0, 0}));
    EXPECT_EQ(f.timers->once.size(), 1u);  // refreshes also after an empty quit
    f.timers->once.clear();

    // A quit of pid 10 sends SIGTERM and a forced one SIGKILL, each with the identity the snapshot
    // recorded.
    EXPECT_EQ(monitor.quit({10}, false), (ProcessMonitor::QuitCounts{1, 0}));
    EXPECT_EQ(monitor.quit({10}, true), (ProcessMonitor::QuitCounts{1, 0}));
    ASSERT_EQ(f.signaller->sent.size(), 2u);
    EXPECT_EQ(f.signaller->sent[0].first.pid, 10);
    EXPECT_EQ(f.signaller->sent[0].first.uid, kMe);
    EXPECT_EQ(f.signaller->sent[0].first.startTime, 1010u);  // the snapshot's start time and program
    EXPECT_EQ(f.signaller->sent[0].first.program,
              (platform::ProgramFacts{"mine", {0x1000 + 10, 0x2000 + 10, 0x3000 + 10}, platform::FileId{7, 10}}));
    EXPECT_EQ(f.signaller->sent[0].second, SIGTERM);
    EXPECT_EQ(f.signaller->sent[1].second, SIGKILL);
}

TEST(ProcessMonitor, QuitWithoutAStartTimeSignalsNothing) {
    Fixture f;
    auto snapshot = snapshotOf({proc(10, "mine")});
    snapshot.startTimes.clear();  // /proc could not be read at snapshot time
    f.source->setNext(snapshot);
    ProcessMonitor monitor(f.deps());
    monitor.refresh();
    ASSERT_TRUE(settled(monitor));
    // Without a recorded start time the quit is refused.
    EXPECT_EQ(monitor.quit({10}, false), (ProcessMonitor::QuitCounts{0, 1}));
    EXPECT_TRUE(f.signaller->sent.empty());
}

TEST(ProcessMonitor, RegularApplicationsAreAskedNotSignalled) {
    struct Apps : RunningApps {
        std::vector<std::pair<std::int32_t, bool>> requests;
        std::vector<RunningApp> list() const override { return {{10, "Ten", true}}; }
        std::optional<RunningApp> find(std::int32_t pid) const override {
            if (pid == 10) return RunningApp{10, "Ten", true};
            return std::nullopt;
        }
        // The comma operator records the request and then yields the result, so the plain request
        // succeeds and the forced one reports failure.
        bool terminate(std::int32_t pid) override { return requests.emplace_back(pid, false), true; }
        bool forceTerminate(std::int32_t pid) override { return requests.emplace_back(pid, true), false; }
    };
    Fixture f;
    f.source->setNext(snapshotOf({proc(10, "ten")}));
    auto deps = f.deps();
    auto apps = std::make_shared<Apps>();
    deps.runningApps = apps;
    ProcessMonitor monitor(deps);
    monitor.refresh();
    ASSERT_TRUE(settled(monitor));
    EXPECT_EQ(monitor.byPID().at(10).appName, std::optional<std::string>("Ten"));
    EXPECT_EQ(monitor.quit({10}, false), (ProcessMonitor::QuitCounts{1, 0}));
    // The failed forced termination counts as refused, and neither request reaches the signaller.
    EXPECT_EQ(monitor.quit({10}, true), (ProcessMonitor::QuitCounts{0, 1}));
    EXPECT_EQ(apps->requests, (std::vector<std::pair<std::int32_t, bool>>{{10, false}, {10, true}}));
    EXPECT_TRUE(f.signaller->sent.empty());
    EXPECT_EQ(monitor.explain(monitor.byPID().at(10)).what, "Ten — an app you have open.");
}

TEST(ProcessMonitor, ExplainFindsParentAndLaunchItem) {
    Fixture f;
    ProcInfo shell = proc(20, "zsh");
    ProcInfo tool = proc(21, "mytool");
    tool.ppid = 20;
    tool.path = "/opt/x/mytool";
    ProcInfo agent = proc(22, "agent");
    f.source->setNext(snapshotOf({shell, tool, agent}));
    ProcessMonitor monitor(f.deps());
    // start, unlike refresh, also loads the launch items that the agent's explanation needs.
    monitor.start();
    ASSERT_TRUE(settled(monitor));
    // The parent is found through ppid 20 in the same snapshot.
    EXPECT_EQ(monitor.explain(monitor.byPID().at(21)).who, "A command typed in a terminal (parent: zsh, PID 20).");
    EXPECT_NE(monitor.explain(monitor.byPID().at(22)).who.find("org.agent"), std::string::npos);
}

TEST(ProcessMonitor, DemoModeShowsTheSampleAndQuitsNothing) {
    Fixture f;
    ProcessMonitor monitor(f.deps(true));
    monitor.start();
    EXPECT_EQ(monitor.stats().pressure, MemStats::pressureElevated);
    ASSERT_EQ(monitor.groups().size(), 6u);
    EXPECT_EQ(monitor.groups()[0].id, "Xcode");
    EXPECT_EQ(monitor.byPID().size(), 22u);
    EXPECT_TRUE(monitor.launchItems().empty());
    // In demo mode every quit is refused, and no snapshot, timer or refresh is set up.
    EXPECT_EQ(monitor.quit({501, 702, 12345}, true), (ProcessMonitor::QuitCounts{0, 3}));
    EXPECT_TRUE(f.signaller->sent.empty());
    EXPECT_TRUE(f.timers->once.empty());
    EXPECT_TRUE(f.timers->repeating.empty());
    EXPECT_EQ(f.source->callCount(), 0);
    EXPECT_FALSE(monitor.refreshing());
}

// Nothing of a monitor's work outlives it: destroying it waits for the
// snapshot under way, and the result that snapshot posts is dropped.
TEST(ProcessMonitor, DestructionWaitsForTheRefreshUnderWayAndDropsItsResult) {
    Fixture f;
    f.source->setNext(snapshotOf({proc(10, "a")}));
    f.source->setOpen(false);
    std::atomic<bool> snapshotEnded{false};
    auto deps = f.deps();
    // Wraps the gated snapshot to record when it has returned.
    deps.snapshot = [source = f.source, &snapshotEnded] {
        ProcessTable::Snapshot snapshot = source->take();
        snapshotEnded = true;
        return snapshot;
    };
    std::thread opener;
    {
        ProcessMonitor monitor(deps);
        monitor.refresh();
        ASSERT_TRUE(waitFor([&] { return f.source->callCount() == 1; }));
        // Opens the gate shortly after the monitor begins to be destroyed, so the destructor is
        // seen waiting for the blocked snapshot.
        opener = std::thread([source = f.source] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            source->setOpen(true);
        });
    }
    // The scope ended only after the snapshot had returned.
    EXPECT_TRUE(snapshotEnded);
    opener.join();
    QCoreApplication::processEvents();  // the posted result finds no monitor
}

// A monitor on the real machine's signaller whose last snapshot saw `child`
// with the given start time (the child's own, or one that differs).
std::unique_ptr<ProcessMonitor> monitorOfChild(Fixture& f, pid_t child, std::uint64_t startTime) {
    ProcessTable::Snapshot snapshot;
    snapshot.processes = {proc(child, "sleep", static_cast<std::uint32_t>(::geteuid()))};
    snapshot.startTimes[child] = startTime;
    // Uses the real program facts where they can be read, so the recorded identity matches the
    // child.
    if (auto program = platform::programFacts(child)) snapshot.programs[child] = *program;
    f.source->setNext(snapshot);
    auto deps = f.deps();
    // Uses the test's own effective uid and pid, so the child counts as the user's and not as the
    // monitor itself.
    deps.uid = static_cast<std::uint32_t>(::geteuid());
    deps.ownPid = static_cast<std::int32_t>(::getpid());
    deps.signaller = std::make_shared<PidfdSignaller>();
    auto monitor = std::make_unique<ProcessMonitor>(deps);
    monitor->refresh();
    // Returns null if the refresh never settled, which the callers assert against.
    return settled(*monitor) ? std::move(monitor) : nullptr;
}

TEST(ProcessMonitor, QuitsARealChildOnlyWhileItIsTheSameProcess) {
    for (const bool force : {false, true}) {
        SleepingChild child;
        ASSERT_GT(child.pid(), 1);
        auto stat = platform::procStat(child.pid());
        ASSERT_TRUE(stat);
        Fixture f;
        auto monitor = monitorOfChild(f, child.pid(), stat->startTime);
        ASSERT_TRUE(monitor);
        EXPECT_EQ(monitor->quit({child.pid()}, force), (ProcessMonitor::QuitCounts{1, 0}));
        const int status = child.reap();
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), force ? SIGKILL : SIGTERM);
        // Gone now: the same record no longer names a process.
        EXPECT_EQ(monitor->quit({child.pid()}, force), (ProcessMonitor::QuitCounts{0, 1}));
    }
}

TEST(ProcessMonitor, RefusesARealChildWhoseStartTimeDiffers) {
    SleepingChild child;
    ASSERT_GT(child.pid(), 1);
    auto stat = platform::procStat(child.pid());
    ASSERT_TRUE(stat);
    Fixture f;
    auto monitor = monitorOfChild(f, child.pid(), stat->startTime + 1);  // an earlier owner of the pid
    ASSERT_TRUE(monitor);
    // A start time one off the child's real one makes even a forced quit refused, and the child
    // keeps running.
    EXPECT_EQ(monitor->quit({child.pid()}, true), (ProcessMonitor::QuitCounts{0, 1}));
    EXPECT_TRUE(child.running());
}
