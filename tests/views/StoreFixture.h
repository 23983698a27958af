/*
 * Builds AppState dependencies with the home at /h, a fixed 1 TB disk status, and memory and
 * process snapshots read from a SnapshotFeed. The feed, timers and signaller are held in shared
 * pointers and copied into the dependencies. Every store made from one fixture therefore reads the
 * same feed and records into the same signaller. After make(), a test calls refresh() with a
 * snapshot built by sampleSnapshot(), process() or snapshotOf().
 */
#pragma once
// A store for screen tests and screenshots: every outside fact faked. The
// process monitor takes its snapshots from a feed the test fills, signals
// through a recording fake, and never refreshes by itself (its timers only
// record). Header-only, shared by the view tests and the screenshot program.

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

#include "model/Demo.h"
#include "model/DemoProcesses.h"
#include "state/AppState.h"

namespace harrowfen::testing {

// Repeating timers are dropped, so no refresh runs by itself; one-shot calls only record their
// delay in onceDelays, and their callbacks never run.
class IdleTimers final : public MonitorTimers {
public:
    void startRepeating(QObject*, double, std::function<void()>) override {}
    void callOnce(QObject*, double seconds, std::function<void()>) override { onceDelays.push_back(seconds); }
    std::vector<double> onceDelays;
};

// Keeps every signal asked for, in order; setting delivered to false makes each later call report
// failure.
class RecordingSignaller final : public ProcessSignaller {
public:
    bool signal(const platform::ProcessIdentity& identity, int signal) override {
        sent.push_back({identity, signal});
        return delivered;
    }
    struct Sent {
        platform::ProcessIdentity identity;
        int signal;
    };
    std::vector<Sent> sent;
    bool delivered = true;
};

class SilentNotifier final : public Notifier {
public:
    void requestPermission() override {}
    void post(const std::string&, const std::string&, const std::string&) override {}
};

// What the next refresh of the monitor reads; any thread.
class SnapshotFeed {
public:
    // set() and both readers take the same mutex and the readers return copies, so a read never
    // sees a snapshot half replaced.
    void set(ProcessTable::Snapshot snapshot, MemStats stats) {
        std::lock_guard lock(m_mutex);
        m_snapshot = std::move(snapshot);
        m_stats = stats;
    }
    ProcessTable::Snapshot snapshot() const {
        std::lock_guard lock(m_mutex);
        return m_snapshot;
    }
    MemStats stats() const {
        std::lock_guard lock(m_mutex);
        return m_stats;
    }

private:
    mutable std::mutex m_mutex;
    ProcessTable::Snapshot m_snapshot;
    MemStats m_stats;
};

// One process of a fake snapshot; start time 1000 + pid unless the test says.
inline ProcInfo process(std::int32_t pid, std::string name, std::uint32_t uid, std::uint64_t memory, double cpu = 0,
                        std::string path = {}) {
    ProcInfo p;
    p.pid = pid;
    p.ppid = 1;
    p.uid = uid;
    // The path is built before the next line moves name out; an empty path gives "/usr/bin/" plus
    // the name.
    p.path = path.empty() ? "/usr/bin/" + name : std::move(path);
    p.name = std::move(name);
    p.memory = memory;
    p.cpu = cpu;
    p.elapsed = 9'000;
    p.responsiblePID = pid;
    // at + 4 keeps ".app" and drops the slash, so "/opt/Tool.app/bin/tool" gives a bundle path of
    // "/opt/Tool.app".
    if (const auto at = p.path.find(".app/"); at != std::string::npos) p.bundlePath = p.path.substr(0, at + 4);
    return p;
}

inline ProcessTable::Snapshot snapshotOf(std::vector<ProcInfo> processes) {
    ProcessTable::Snapshot snapshot;
    // Start times are keyed by pid, e.g. pid 42 starts at 1042; they are filled before the vector
    // is moved away.
    for (const ProcInfo& p : processes) snapshot.startTimes[p.pid] = 1000u + static_cast<std::uint64_t>(p.pid);
    snapshot.processes = std::move(processes);
    return snapshot;
}

struct StoreFixture {
    // me is the uid given to the monitor as the user's own; ownPid is the process id given as the
    // monitor's own.
    static constexpr std::uint32_t me = 501;
    static constexpr std::int32_t ownPid = 4242;

    std::shared_ptr<SnapshotFeed> feed = std::make_shared<SnapshotFeed>();
    std::shared_ptr<IdleTimers> timers = std::make_shared<IdleTimers>();
    std::shared_ptr<RecordingSignaller> signaller = std::make_shared<RecordingSignaller>();

    AppState::Dependencies dependencies(bool demo = false) {
        AppState::Dependencies deps;
        deps.launch.demo = demo;
        deps.system.home = "/h";
        deps.runsFromBundle = true;
        deps.diskStatus = [] { return DiskStatus{1'000'000'000'000, 500'000'000'000, 500'000'000'000}; };
        deps.settings = std::make_shared<MemorySettingsStore>();
        deps.notifier = std::make_shared<SilentNotifier>();
        deps.timers = timers;
        deps.runner = std::make_shared<ThreadRunner>();
        deps.monitor.demo = demo;
        deps.monitor.uid = me;
        deps.monitor.ownPid = ownPid;
        // 16 × 1024³ bytes.
        deps.monitor.physicalMemory = 17'179'869'184;
        // Each lambda holds its own copy of the shared pointer, so the feed lives as long as the
        // store even past the fixture.
        deps.monitor.memStats = [feed = feed] { return feed->stats(); };
        deps.monitor.snapshot = [feed = feed] { return feed->snapshot(); };
        deps.monitor.launchItems = [] { return ProcessKnowledge::LaunchItems{}; };
        // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole path is the name.
        deps.monitor.displayName = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
        deps.monitor.signaller = signaller;
        deps.monitor.timers = timers;
        // A scan job does nothing, and every path has an allocated size of 0.
        deps.scanner = [](const AppState::ScanJob&) {};
        deps.allocatedSize = [](const std::string&) { return std::int64_t{0}; };
        return deps;
    }
    std::unique_ptr<AppState> make(bool demo = false) { return std::make_unique<AppState>(dependencies(demo)); }

    // Hands the monitor this snapshot and waits until it is applied.
    static bool refresh(AppState& state, const std::shared_ptr<SnapshotFeed>& feed, ProcessTable::Snapshot snapshot,
                        MemStats stats = Demo::memory()) {
        feed->set(std::move(snapshot), stats);
        ProcessMonitor& monitor = state.processes();
        // One ten-second deadline covers both waits.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // A refresh already running may have read the old feed, so it is waited out first; the
        // refresh started next reads this snapshot.
        while (monitor.refreshing() && std::chrono::steady_clock::now() < deadline) {
            // Up to 10 ms of events a turn so queued work, such as a finished refresh, is handled;
            // the 1 ms sleep keeps the loop from spinning.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        monitor.refresh();
        while (monitor.refreshing() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(1);
        }
        // False when the deadline passed with a refresh still running.
        return !monitor.refreshing();
    }
    bool refresh(AppState& state, ProcessTable::Snapshot snapshot, MemStats stats = Demo::memory()) {
        return refresh(state, feed, std::move(snapshot), stats);
    }
};

// The sample machine of demo mode as a live snapshot of user `uid`, with two
// protected system processes of root beside it.
inline ProcessTable::Snapshot sampleSnapshot(std::uint32_t uid) {
    // Every process of the demo groups is given the uid, with appName cleared so it carries no
    // demo name.
    std::vector<ProcInfo> processes;
    for (const ProcGroup& group : Demo::processGroups())
        for (ProcInfo p : group.processes) {
            p.uid = uid;
            p.appName.reset();
            processes.push_back(std::move(p));
        }
    // pids 1 and 1204 are owned by uid 0, root.
    processes.push_back(process(1, "systemd", 0, 14'000'000, 0.1, "/usr/lib/systemd/systemd"));
    processes.push_back(process(1204, "Xorg", 0, 188'000'000, 1.8, "/usr/lib/xorg/Xorg"));
    return snapshotOf(std::move(processes));
}

}  // namespace harrowfen::testing
