// process-report: one snapshot of this machine, grouped and explained, as JSON
// on standard output; on standard error the wall and CPU milliseconds of a
// refresh: the pass over /proc and the grouping, and the CPU of any child
// process (there should be none).
//
//   process-report [--children N] [--runs R] [--interval S]
//
// --children N starts N sleeping children first (to measure at a given
// process count) and ends them, by their pids, before exiting. --runs R
// repeats the timed refresh R times, S seconds apart (default 0.2), and
// reports the median of each figure; as in the monitor, what a pass learns is
// kept for the next one. The first refresh, which reads every process whole
// and measures CPU over the first interval, is reported apart.

#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "model/SystemStatus.h"
#include "process/ProcessGrouping.h"
#include "process/ProcessMonitor.h"
#include "process/ProcessTable.h"

extern char** environ;

using namespace harrowfen;

namespace {

// Keeps the compiler from dropping work whose result the report does not print.
volatile bool g_sink = false;

double nowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpuMs(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

double childrenCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](const timeval& tv) {
        return static_cast<double>(tv.tv_sec) * 1e3 + static_cast<double>(tv.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Sample {
    double snapshotWall = 0, snapshotCpu = 0;  // the pass over /proc
    double childCpu = 0;                       // CPU of children that ended during the refresh
    double applyWall = 0, applyCpu = 0;        // memory figures, naming, index, grouping
    std::size_t processes = 0;
};

Sample timedRefresh(const platform::SystemContext& system, ProcessTable::KnownProcesses& known,
                    ProcessTable::Snapshot& out) {
    Sample s;
    const clockid_t self = CLOCK_PROCESS_CPUTIME_ID;
    double w0 = nowMs(), c0 = cpuMs(self), k0 = childrenCpuMs();
    out = ProcessTable::take(system, &known);
    s.snapshotWall = nowMs() - w0;
    s.snapshotCpu = cpuMs(self) - c0;

    w0 = nowMs();
    c0 = cpuMs(self);
    const MemStats stats = MemStats::current();
    auto named = ProcessGrouping::nameProcesses(out.processes, {}, ProcessGrouping::defaultDisplayName);
    auto byPID = ProcessGrouping::indexByPID(named);
    auto groups = ProcessGrouping::group(named, byPID);
    g_sink = byPID == ProcessGrouping::indexByPID(named);  // the monitor's change test
    s.applyWall = nowMs() - w0;
    s.applyCpu = cpuMs(self) - c0;
    s.childCpu = childrenCpuMs() - k0;
    s.processes = out.processes.size();
    (void)stats;
    (void)groups;
    return s;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// No timers: the report takes exactly one refresh.
class NoTimers : public MonitorTimers {
public:
    void startRepeating(QObject*, double, std::function<void()>) override {}
    void callOnce(QObject*, double, std::function<void()>) override {}
};

QJsonValue optionalText(const std::optional<std::string>& text) {
    return text ? QJsonValue(QString::fromUtf8(*text)) : QJsonValue();
}

QJsonObject processJson(const ProcInfo& p, const ProcessExplanation& e) {
    QJsonObject explanation{{"what", QString::fromUtf8(e.what)},
                            {"who", QString::fromUtf8(e.who)},
                            {"loss", QString::fromUtf8(e.loss)},
                            {"safety", QString::fromUtf8(std::string(title(e.safety)))},
                            {"canQuit", e.canQuit}};
    return QJsonObject{{"pid", p.pid},
                       {"ppid", p.ppid},
                       {"uid", static_cast<qint64>(p.uid)},
                       {"name", QString::fromUtf8(p.name)},
                       {"path", QString::fromUtf8(p.path)},
                       {"memory", static_cast<double>(p.memory)},
                       {"cpu", p.cpu},
                       {"elapsed", static_cast<qint64>(p.elapsed)},
                       {"bundlePath", optionalText(p.bundlePath)},
                       {"responsiblePID", p.responsiblePID},
                       {"appName", optionalText(p.appName)},
                       {"explanation", explanation}};
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const platform::SystemContext system = platform::SystemContext::fromEnvironment();
    int children = 0;
    int runs = 1;
    double interval = 0.2;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--children") == 0) children = std::max(0, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--interval") == 0) interval = std::max(0.0, std::atof(argv[i + 1]));
    }

    std::vector<pid_t> sleepers;
    for (int i = 0; i < children; ++i) {
        char program[] = "/bin/sleep";
        char seconds[] = "600";
        char* args[] = {program, seconds, nullptr};
        pid_t pid = -1;
        if (posix_spawn(&pid, program, nullptr, nullptr, args, environ) == 0) sleepers.push_back(pid);
    }

    // As the monitor refreshes: what a pass learns is kept for the next; the
    // first refresh reads every process whole.
    ProcessTable::KnownProcesses known;
    ProcessTable::Snapshot snapshot;
    std::vector<Sample> samples;
    const Sample first = timedRefresh(system, known, snapshot);
    for (int r = 0; r < runs; ++r) {
        std::this_thread::sleep_for(std::chrono::duration<double>(interval));
        samples.push_back(timedRefresh(system, known, snapshot));
    }

    // The report itself goes through the monitor, as the program does.
    auto deps = ProcessMonitor::Dependencies::system(system, false);
    deps.snapshot = [snapshot] { return snapshot; };
    deps.timers = std::make_shared<NoTimers>();
    ProcessMonitor monitor(deps);
    monitor.start();
    while (monitor.refreshing()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);

    const double e0 = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
    QJsonArray groups;
    for (const ProcGroup& g : monitor.groups()) {
        QJsonArray members;
        for (const ProcInfo& p : g.processes) members.append(processJson(p, monitor.explain(p)));
        groups.append(QJsonObject{{"id", QString::fromUtf8(g.id)},
                                  {"name", QString::fromUtf8(g.name)},
                                  {"iconPath", optionalText(g.iconPath)},
                                  {"totalMemory", static_cast<double>(g.totalMemory())},
                                  {"processes", members}});
    }
    const double explainCpu = cpuMs(CLOCK_PROCESS_CPUTIME_ID) - e0;
    const QByteArray json = QJsonDocument(QJsonObject{{"groups", groups}}).toJson(QJsonDocument::Indented);
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);

    for (pid_t pid : sleepers) kill(pid, SIGKILL);
    for (pid_t pid : sleepers) waitpid(pid, nullptr, 0);

    auto pick = [&](double Sample::*field) {
        std::vector<double> v;
        for (const Sample& s : samples) v.push_back(s.*field);
        return median(v);
    };
    std::fprintf(stderr,
                 "processes %zu (sleeping children started: %zu), runs %d, %.2f s apart, medians in ms\n"
                 "snapshot:  wall %.2f  cpu %.2f  (one pass over /proc)\n"
                 "apply:     wall %.2f  cpu %.2f  (memory figures, naming, pid map, grouping)\n"
                 "children:  cpu %.2f\n"
                 "per refresh: cpu %.2f\n"
                 "first refresh (every process read whole, over the first interval): wall %.2f  cpu %.2f\n"
                 "report only: explanations and JSON of every process, cpu %.2f\n",
                 samples.back().processes, sleepers.size(), runs, interval, pick(&Sample::snapshotWall),
                 pick(&Sample::snapshotCpu), pick(&Sample::applyWall), pick(&Sample::applyCpu), pick(&Sample::childCpu),
                 pick(&Sample::snapshotCpu) + pick(&Sample::applyCpu) + pick(&Sample::childCpu),
                 first.snapshotWall + first.applyWall, first.snapshotCpu + first.applyCpu + first.childCpu, explainCpu);
    return 0;
}
