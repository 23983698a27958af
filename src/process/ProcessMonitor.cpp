/*
 * Holds the process picture for the screens as one immutable ProcessSnapshot behind a shared
 * pointer, and replaces it whole on each publish. start runs refresh, which hands the memory and
 * process reads to the background runner; finishRefresh then runs on the owning thread, sets the
 * stats and passes the raw snapshot to apply. apply names, indexes and groups the processes before
 * publish emits the change signals. explain and quit both read the published snapshot, so they
 * judge a process by what the screens last showed.
 */
#include "process/ProcessMonitor.h"

#include <csignal>
#include <utility>

#include "model/Demo.h"
#include "model/DemoProcesses.h"
#include "platform/MemoryInfo.h"
#include "platform/ThreadPriority.h"
#include "process/Log.h"

namespace harrowfen {

// Returns a pointer into byPID. It stays valid while this snapshot lives, which any holder of the
// shared pointer ensures, since a published snapshot is not changed.
const ProcInfo* ProcessSnapshot::process(std::int32_t pid) const {
    const auto it = byPID.find(pid);
    return it == byPID.end() ? nullptr : &it->second;
}

std::optional<std::uint64_t> ProcessSnapshot::startTime(std::int32_t pid) const {
    const auto it = startTimes.find(pid);
    if (it == startTimes.end()) return std::nullopt;
    return it->second;
}

std::optional<platform::ProgramFacts> ProcessSnapshot::program(std::int32_t pid) const {
    const auto it = programs.find(pid);
    if (it == programs.end()) return std::nullopt;
    return it->second;
}

// The KnownProcesses table is made once here and shared by every copy of the snapshot function, so
// each refresh measures CPU since the previous one. Only the first call seeds the table and waits
// the first interval.
ProcessMonitor::Dependencies ProcessMonitor::Dependencies::system(const platform::SystemContext& context, bool demo) {
    Dependencies deps;
    deps.demo = demo;
    deps.uid = context.uid;
    deps.ownPid = context.pid;
    deps.home = context.home;
    deps.physicalMemory = platform::physicalMemory();
    deps.memStats = [] { return MemStats::current(); };
    deps.snapshot = [context, known = std::make_shared<ProcessTable::KnownProcesses>()] {
        return ProcessTable::take(context, known.get());
    };
    deps.launchItems = [home = context.home] {
        return ProcessKnowledge::loadLaunchItems(ProcessKnowledge::launchFolders(home));
    };
    deps.displayName = ProcessGrouping::defaultDisplayName;
    deps.runningApps = std::make_shared<NoRunningApps>();
    deps.signaller = std::make_shared<PidfdSignaller>();
    deps.timers = std::make_shared<QtMonitorTimers>();
    return deps;
}

ProcessMonitor::ProcessMonitor(Dependencies dependencies, QObject* parent)
    : QObject(parent),
      m_deps(std::move(dependencies)),
      m_published(std::make_shared<const ProcessSnapshot>()),
      m_background(this, std::make_shared<platform::ThreadRunner>(1), logProcess) {
    m_stats.total = m_deps.physicalMemory;
    // apply, explain and quit call displayName and runningApps without checking them, so empty
    // ones are replaced here.
    if (!m_deps.displayName) m_deps.displayName = ProcessGrouping::defaultDisplayName;
    if (!m_deps.runningApps) m_deps.runningApps = std::make_shared<NoRunningApps>();
}

ProcessMonitor::~ProcessMonitor() {
    // Before any member goes: a running refresh still reads the dependencies.
    m_background.stop();
}

void ProcessMonitor::start() {
    if (m_started) return;
    m_started = true;
    if (m_deps.demo) {
        setStats(Demo::memory());
        ProcessSnapshot sample;
        sample.groups = Demo::processGroups(m_deps.uid);
        // emplace keeps the first entry when a pid appears in two demo groups.
        for (const ProcGroup& group : sample.groups)
            for (const ProcInfo& process : group.processes) sample.byPID.emplace(process.pid, process);
        publish(std::move(sample));
        return;
    }
    // Launch items are read once, before the first refresh; nothing in this class reads them
    // again.
    if (m_deps.launchItems) setLaunchItems(m_deps.launchItems());
    refresh();
    if (m_deps.timers) m_deps.timers->startRepeating(this, refreshPeriodSeconds, [this] { refresh(); });
}

void ProcessMonitor::refresh() {
    if (m_refreshing) return;
    m_refreshing = true;
    struct Result {
        MemStats stats;
        ProcessTable::Snapshot snapshot;
    };
    // A failed read is applied like an empty one.
    auto result = std::make_shared<Result>();
    m_background.run(
        [result, memStats = m_deps.memStats, snapshot = m_deps.snapshot] {
            platform::lowerCurrentThreadPriority();
            if (memStats) result->stats = memStats();
            if (snapshot) result->snapshot = snapshot();
        },
        [this, result] { finishRefresh(result->stats, std::move(result->snapshot)); });
}

void ProcessMonitor::finishRefresh(const MemStats& stats, ProcessTable::Snapshot snapshot) {
    // Stats go first, so statsChanged is emitted before the snapshot's signals.
    setStats(stats);
    apply(std::move(snapshot));
    m_refreshing = false;
}

void ProcessMonitor::apply(ProcessTable::Snapshot snapshot) {
    // Running apps are listed once per pass. The index and the groups are built from the same
    // named list, so both show the same names.
    const std::vector<RunningApp> apps = m_deps.runningApps->list();
    std::vector<ProcInfo> named =
        ProcessGrouping::nameProcesses(std::move(snapshot.processes), apps, m_deps.displayName);
    ProcessSnapshot next;
    next.byPID = ProcessGrouping::indexByPID(named);
    next.groups = ProcessGrouping::group(named, next.byPID);
    next.startTimes = std::move(snapshot.startTimes);
    next.programs = std::move(snapshot.programs);
    publish(std::move(next));
}

ProcessExplanation ProcessMonitor::explain(const ProcInfo& process) const { return explain(process, *m_published); }

ProcessExplanation ProcessMonitor::explain(const ProcInfo& process, const ProcessSnapshot& in) const {
    const auto app = m_deps.runningApps->find(process.pid);
    const bool isApp = app && app->regular;
    // A process whose responsible pid is its own gets no responsible process. The app name then
    // comes only from the process itself.
    const ProcInfo* responsible = process.responsiblePID != process.pid ? in.process(process.responsiblePID) : nullptr;
    const ProcInfo* parent = in.process(process.ppid);
    std::optional<std::string> appName = process.appName;
    if (!appName && responsible) appName = responsible->appName;
    const LaunchItem* launch = nullptr;
    if (auto it = m_launchItems.find(process.path); it != m_launchItems.end()) launch = &it->second;

    const ProcessKnowledge::SystemFacts facts{m_deps.uid, m_deps.ownPid, m_deps.home};
    return ProcessKnowledge::explain(process, parent, responsible, isApp, appName, launch, facts);
}

ProcessMonitor::QuitCounts ProcessMonitor::quit(const std::vector<std::int32_t>& pids, bool force) {
    // Nothing is signalled, and every pid counts as failed.
    if (m_deps.demo) return {0, static_cast<std::int64_t>(pids.size())};
    const int signal = force ? SIGKILL : SIGTERM;
    QuitCounts counts;
    for (std::int32_t pid : pids) {
        bool ok = false;
        const ProcInfo* process = m_published->process(pid);
        if (process && process->isQuittable(m_deps.uid, m_deps.ownPid)) {
            // Regular apps are asked to terminate through runningApps. Any other process goes to
            // the signaller with the identity the snapshot recorded for it.
            if (const auto app = m_deps.runningApps->find(pid); app && app->regular) {
                ok = force ? m_deps.runningApps->forceTerminate(pid) : m_deps.runningApps->terminate(pid);
            } else if (const auto start = m_published->startTime(pid); start && m_deps.signaller) {
                // Without a recorded start time the process cannot be told
                // from a later one with the same pid: not signalled. Nor
                // is one that runs another program than the snapshot saw.
                ok = m_deps.signaller->signal({pid, process->uid, *start, m_published->program(pid)}, signal);
            }
        }
        ++(ok ? counts.ok : counts.failed);
    }
    // The follow-up refresh is scheduled even when every quit failed.
    if (m_deps.timers) m_deps.timers->callOnce(this, refreshAfterQuitSeconds, [this] { refresh(); });
    return counts;
}

void ProcessMonitor::setStats(const MemStats& stats) {
    m_stats = stats;
    emit statsChanged();
}

void ProcessMonitor::publish(ProcessSnapshot next) {
    // This compares against the outgoing snapshot, so it must come before m_published is replaced.
    // Holders of the old pointer keep their own copy.
    const bool byPIDDiffers = next.byPID != m_published->byPID;
    m_published = std::make_shared<const ProcessSnapshot>(std::move(next));
    if (byPIDDiffers) emit byPIDChanged();
    emit groupsChanged();
}

void ProcessMonitor::setLaunchItems(ProcessKnowledge::LaunchItems items) {
    m_launchItems = std::move(items);
    emit launchItemsChanged();
}

}  // namespace harrowfen
