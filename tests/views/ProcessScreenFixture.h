#pragma once
// The Memory screen's store: the state tests' fixture, with a process monitor
// that reads whatever snapshot the test hands it next (with start times) and
// signals through a recording fake. Header-only, shared by the view tests and
// the screenshot program.

#include <memory>
#include <mutex>
#include <vector>

#include "model/Demo.h"
#include "model/DemoProcesses.h"
#include "state/StateFakes.h"
#include "views/ViewFixture.h"

namespace harrowfen::testing {

class RecordingSignaller final : public ProcessSignaller {
public:
    struct Sent {
        platform::ProcessIdentity identity;
        int signal;
    };
    bool signal(const platform::ProcessIdentity& identity, int signal) override {
        sent.push_back({identity, signal});
        return delivered;
    }
    std::vector<Sent> sent;
    bool delivered = true;
};

// What the monitor's next refresh reads; refreshes run on another thread.
class SnapshotFeed {
public:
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

// A process of user `uid`; inside an application bundle when `path` says so.
inline ProcInfo process(std::int32_t pid, const std::string& name, std::uint32_t uid, std::uint64_t memory,
                        double cpu = 0, const std::string& path = {}) {
    ProcInfo p = process(pid, name, memory);
    p.uid = uid;
    p.cpu = cpu;
    p.elapsed = 9'000;
    if (!path.empty()) p.path = path;
    if (const auto at = p.path.find(".app/"); at != std::string::npos) p.bundlePath = p.path.substr(0, at + 4);
    return p;
}

// Start time 1000 + pid for every process.
inline ProcessTable::Snapshot snapshotOf(std::vector<ProcInfo> processes) {
    ProcessTable::Snapshot snapshot;
    for (const ProcInfo& p : processes) snapshot.startTimes[p.pid] = 1000u + static_cast<std::uint64_t>(p.pid);
    snapshot.processes = std::move(processes);
    return snapshot;
}

struct ProcessScreenFixture {
    static constexpr std::uint32_t me = 501;
    static constexpr std::int32_t ownPid = 4242;

    StateFixture base;
    std::shared_ptr<SnapshotFeed> feed = std::make_shared<SnapshotFeed>();
    std::shared_ptr<RecordingSignaller> signaller = std::make_shared<RecordingSignaller>();

    AppState::Dependencies dependencies() {
        AppState::Dependencies deps = base.dependencies();
        deps.monitor.uid = me;
        deps.monitor.ownPid = ownPid;
        deps.monitor.physicalMemory = Demo::memory().total;
        deps.monitor.memStats = [feed = feed] { return feed->stats(); };
        deps.monitor.snapshot = [feed = feed] { return feed->snapshot(); };
        deps.monitor.displayName = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
        deps.monitor.signaller = signaller;
        return deps;
    }
    std::unique_ptr<AppState> make() { return std::make_unique<AppState>(dependencies()); }

    // Hands the monitor this snapshot and waits until it is applied.
    static bool refresh(AppState& state, SnapshotFeed& feed, ProcessTable::Snapshot snapshot,
                        MemStats stats = Demo::memory()) {
        ProcessMonitor& monitor = state.processes();
        if (!processEventsUntil([&] { return !monitor.refreshing(); })) return false;
        feed.set(std::move(snapshot), stats);
        monitor.refresh();
        return processEventsUntil([&] { return !monitor.refreshing(); });
    }
    bool refresh(AppState& state, ProcessTable::Snapshot snapshot, MemStats stats = Demo::memory()) {
        return refresh(state, *feed, std::move(snapshot), stats);
    }
};

// The sample machine of demo mode as a live snapshot of user `uid`, with two
// protected processes of root beside it.
inline ProcessTable::Snapshot sampleSnapshot(std::uint32_t uid) {
    std::vector<ProcInfo> processes;
    for (const ProcGroup& group : Demo::processGroups(uid))
        for (ProcInfo p : group.processes) {
            p.appName.reset();
            processes.push_back(std::move(p));
        }
    processes.push_back(process(1, "systemd", 0, 14'000'000, 0.1, "/usr/lib/systemd/systemd"));
    processes.push_back(process(1204, "Xorg", 0, 188'000'000, 1.8, "/usr/lib/xorg/Xorg"));
    return snapshotOf(std::move(processes));
}

}  // namespace harrowfen::testing
