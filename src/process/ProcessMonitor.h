#pragma once
// The observable store of the memory half: the machine's memory statistics,
// every process of the last snapshot by pid, and the processes grouped by the
// application that owns them. It refreshes itself every 3 s on a background
// thread, explains a process on request, and quits processes within fixed
// safety rules.
//
// Every member is used on the thread that owns the object (the main thread).
// A refresh's snapshot runs on the monitor's own one-thread runner at lowered
// priority and comes back through its BackgroundWork, so results arrive in
// order. At most one refresh is under way; destroying the monitor waits for
// it (one pass over /proc; the first also waits its half-second interval)
// and drops its result. No work of the monitor outlives it.

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "model/Models.h"
#include "model/SystemStatus.h"
#include "platform/Background.h"
#include "platform/SystemContext.h"
#include "process/MonitorTimers.h"
#include "process/ProcessGrouping.h"
#include "process/ProcessKnowledge.h"
#include "process/ProcessSignaller.h"
#include "process/ProcessTable.h"
#include "process/RunningApps.h"

namespace harrowfen {

// The processes of one refresh as the screens see them: the groups, every
// process by pid and their start times, all from the same snapshot. The
// monitor publishes each one whole and never changes it afterwards, so a
// screen that holds one (a list waiting for a pressed pointer's release)
// reads one consistent picture in all its parts while the monitor moves on.
struct ProcessSnapshot {
    std::vector<ProcGroup> groups;
    ProcessGrouping::ByPID byPID;
    // Of byPID's processes; none where it could not be read.
    std::unordered_map<std::int32_t, std::uint64_t> startTimes;
    std::unordered_map<std::int32_t, platform::ProgramFacts> programs;

    // The process with this pid; null when there is none.
    const ProcInfo* process(std::int32_t pid) const;
    std::optional<std::uint64_t> startTime(std::int32_t pid) const;
    // What named its program; none when the snapshot does not know.
    std::optional<platform::ProgramFacts> program(std::int32_t pid) const;
};

class ProcessMonitor : public QObject {
    Q_OBJECT

public:
    using ByPID = ProcessGrouping::ByPID;

    // Everything the monitor asks of the outside world.
    struct Dependencies {
        bool demo = false;  // sample data, no refreshes, quits change nothing
        std::uint32_t uid = 0;
        std::int32_t ownPid = 0;
        std::string home;  // for the explanations' texts; empty when none
        std::uint64_t physicalMemory = 0;
        std::function<MemStats()> memStats;                // on the background thread
        std::function<ProcessTable::Snapshot()> snapshot;  // on the background thread
        std::function<ProcessKnowledge::LaunchItems()> launchItems;
        ProcessGrouping::DisplayName displayName;
        std::shared_ptr<RunningApps> runningApps;
        std::shared_ptr<ProcessSignaller> signaller;
        std::shared_ptr<MonitorTimers> timers;

        // The real machine as `context` describes it: its /proc,
        // pidfd signals, Qt timers, the launch items of its home folder.
        static Dependencies system(const platform::SystemContext& context, bool demo);
    };

    struct QuitCounts {
        std::int64_t ok = 0;
        std::int64_t failed = 0;
        bool operator==(const QuitCounts&) const = default;
    };

    static constexpr double refreshPeriodSeconds = 3.0;
    static constexpr double refreshAfterQuitSeconds = 1.5;

    explicit ProcessMonitor(Dependencies dependencies, QObject* parent = nullptr);
    ~ProcessMonitor() override;

    // Demo mode: the sample data, once. Otherwise: launch items, one refresh,
    // then a refresh every 3 s for the monitor's whole life. Only the first
    // call does anything.
    void start();
    // Does nothing while a refresh is under way: ticks are dropped, not queued.
    void refresh();
    // Parent and responsible process come from `in` (the published snapshot
    // unless given).
    ProcessExplanation explain(const ProcInfo& process) const;
    ProcessExplanation explain(const ProcInfo& process, const ProcessSnapshot& in) const;
    // Signal 9 when `force`, else 15, to each quittable pid of the last
    // snapshot that is still the same process running the same program (see
    // platform/ProcessSignal.h); a refresh follows 1.5 s later. Demo mode:
    // (0, pids.size()) and nothing else.
    QuitCounts quit(const std::vector<std::int32_t>& pids, bool force);

    const MemStats& stats() const { return m_stats; }
    // The last refresh's processes, whole; groups() and byPID() are its parts.
    const std::shared_ptr<const ProcessSnapshot>& published() const { return m_published; }
    const std::vector<ProcGroup>& groups() const { return m_published->groups; }
    const ByPID& byPID() const { return m_published->byPID; }
    const ProcessKnowledge::LaunchItems& launchItems() const { return m_launchItems; }
    bool refreshing() const { return m_refreshing; }
    // The start time the last snapshot recorded for `pid`; none when the pid
    // is not in it or its start time could not be read (and in demo mode).
    // Screens keep it with a mark, so that a pid reused between marking and
    // quitting is told apart.
    std::optional<std::uint64_t> startTime(std::int32_t pid) const { return m_published->startTime(pid); }
    // The user and the program the quit rules compare with.
    std::uint32_t uid() const { return m_deps.uid; }
    std::int32_t ownPid() const { return m_deps.ownPid; }

signals:
    // A new snapshot is published with both signals sent after it is in
    // place: byPIDChanged first (only when the map differs), groupsChanged
    // always.
    void statsChanged();        // every assignment
    void groupsChanged();       // every assignment
    void byPIDChanged();        // only when the map differs
    void launchItemsChanged();  // every assignment

private:
    void finishRefresh(const MemStats& stats, ProcessTable::Snapshot snapshot);
    void apply(ProcessTable::Snapshot snapshot);
    void setStats(const MemStats& stats);
    void publish(ProcessSnapshot next);
    void setLaunchItems(ProcessKnowledge::LaunchItems items);

    Dependencies m_deps;
    MemStats m_stats;
    // Never null. Its start times let a quit signal only the process the
    // user saw.
    std::shared_ptr<const ProcessSnapshot> m_published;
    ProcessKnowledge::LaunchItems m_launchItems;
    bool m_started = false;
    bool m_refreshing = false;
    platform::BackgroundWork m_background;  // last member: stopped first
};

}  // namespace harrowfen
