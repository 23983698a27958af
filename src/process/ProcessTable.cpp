/*
 * Builds a process snapshot in one pass over a proc folder, and carries per-process facts from
 * pass to pass in a KnownProcesses table. With no earlier pass, read first records every process's
 * CPU time and waits. It then reads stat for each pid, matches the previous facts by pid and start
 * time, and reuses the owner, path and footprint of a process that has not run and is not due a
 * recheck. At the end it replaces the table with this pass's facts and records when the pass
 * began; the next pass measures CPU from that moment.
 */
#include "process/ProcessTable.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <thread>

#include <QDebug>

#include "platform/MemoryInfo.h"
#include "process/Log.h"

namespace harrowfen::ProcessTable {

namespace {

using Facts = KnownProcesses::Facts;

// The CPU share of a process over the interval since `before` was read, or,
// for a process the previous pass did not see, since that pass began when it
// started after it (its whole life lies in the interval), else over its life.
double cpuSince(const Facts* before, const Facts& now, std::optional<double> lastPass, double ticksPerSecond) {
    // With earlier facts, the share is the tick delta over the time between the two reads, clamped
    // to 0 rather than wrapping. For example, 50 ticks over 3.0 s at 100 ticks a second gives 50 /
    // 100 / 3.0 x 100 ≈ 16.7 %.
    if (before) {
        const std::uint64_t ticks = now.cpuTicks >= before->cpuTicks ? now.cpuTicks - before->cpuTicks : 0;
        return cpuPercent(ticks, now.readAt - before->readAt, ticksPerSecond);
    }
    // Start ticks become seconds since boot. For example, startTime 123450 at 100 Hz is 1234.5 s,
    // which is after a last pass at 1233.0 s; with readAt at 1236.0 s and 60 ticks, the share is
    // 60 / 100 / 3.0 x 100 = 20 %.
    const double started = static_cast<double>(now.startTime) / ticksPerSecond;
    const double from = lastPass && started >= *lastPass ? *lastPass : started;
    return cpuPercent(now.cpuTicks, now.readAt - from, ticksPerSecond);
}

std::uint64_t bytesOfPages(std::uint64_t pages, std::uint64_t pageSize) {
    std::uint64_t bytes = 0;
    // A product that overflows 64 bits saturates at the largest value instead of wrapping to a
    // small one.
    return __builtin_mul_overflow(pages, pageSize, &bytes) ? std::numeric_limits<std::uint64_t>::max() : bytes;
}

}  // namespace

Machine Machine::system(std::uint32_t currentUid) {
    Machine machine;
    machine.secondsSinceBoot = [] {
        timespec now{};
        ::clock_gettime(CLOCK_BOOTTIME, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    };
    machine.wait = [](double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); };
    const long ticks = ::sysconf(_SC_CLK_TCK);
    machine.ticksPerSecond = ticks > 0 ? static_cast<double>(ticks) : 100.0;
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    machine.pageSize = pageSize > 0 ? static_cast<std::uint64_t>(pageSize) : 4096;
    machine.currentUid = currentUid;
    const auto meminfo = platform::readMeminfoText();
    machine.swapConfigured = !meminfo || platform::parseMeminfo(*meminfo).swapTotal > 0;
    return machine;
}

bool KnownProcesses::measured() const {
    const std::lock_guard lock(m_mutex);
    return m_lastPass.has_value();
}

ProgramPath pathOf(const std::optional<platform::ExecutableLink>& executable, std::string_view command,
                   const std::optional<std::string>& commandLine) {
    if (executable && !executable->path.empty()) {
        switch (executable->match) {
            case platform::ExecutableMatch::atPath:
                return {executable->path, PathSource::executable};
            case platform::ExecutableMatch::replaced:
                return {executable->path, PathSource::executableReplaced};
            case platform::ExecutableMatch::elsewhere:
                return {executable->path, PathSource::executableElsewhere};
        }
    }
    if (commandLine) {
        const std::string_view first = platform::firstArgument(*commandLine);
        const std::string_view program = lastPathComponent(first);
        // A command exactly kernelCommandLength long may have been cut by the kernel, so the first
        // argument's file name only has to start with it.
        const bool cut = command.size() == platform::kernelCommandLength;
        if (!first.empty() && (program == command || (cut && program.starts_with(command))))
            return {std::string(first), PathSource::commandLine};
    }
    return {std::string(command), PathSource::processName};
}

double cpuPercent(std::uint64_t ticks, double seconds, double ticksPerSecond) {
    if (!(seconds > 0) || !(ticksPerSecond > 0)) return 0;
    return static_cast<double>(ticks) / ticksPerSecond / seconds * 100.0;
}

Snapshot read(const platform::ProcFolder& proc, const Machine& machine, KnownProcesses& known) {
    // The lock is held for the whole pass, including the first interval's wait, so passes that
    // share a table run one after another.
    const std::lock_guard lock(known.m_mutex);
    auto clock = [&] { return machine.secondsSinceBoot ? machine.secondsSinceBoot() : 0.0; };
    const double hz = machine.ticksPerSecond > 0 ? machine.ticksPerSecond : 100.0;

    // Seeded facts carry no owner or path, so no seeded process is quiet in the main pass. Each
    // one gets its owner and path read, and its CPU is measured from the seed over about the first
    // interval.
    if (!known.m_lastPass) {
        // Nothing to measure from: note every process's CPU time, and measure
        // over a short first interval.
        known.m_facts.clear();
        known.m_lastPass = clock();
        for (std::int32_t pid : proc.pids()) {
            Facts facts;
            facts.readAt = clock();
            const auto stat = proc.stat(pid);
            if (!stat || stat->kernelThread) continue;
            facts.startTime = stat->startTime;
            facts.cpuTicks = stat->cpuTicks;
            known.m_facts.emplace(pid, std::move(facts));
        }
        if (machine.wait) machine.wait(firstIntervalSeconds);
    }

    Snapshot snapshot;
    std::unordered_map<std::int32_t, Facts> next;
    // This is stored as m_lastPass at the end, so the next pass measures processes that appear
    // after this moment from here.
    const double passBegan = clock();
    const std::vector<std::int32_t> pids = proc.pids();
    if (pids.empty() && !known.m_reportedEmpty) {
        known.m_reportedEmpty = true;
        qCWarning(logProcess) << "no process could be listed: the process folder cannot be read; the snapshot is empty";
    }
    next.reserve(pids.size());
    snapshot.processes.reserve(pids.size());
    snapshot.startTimes.reserve(pids.size());
    snapshot.programs.reserve(pids.size());
    for (std::int32_t pid : pids) {
        Facts facts;
        facts.readAt = clock();
        auto stat = proc.stat(pid);
        if (!stat || stat->kernelThread) continue;
        const auto it = known.m_facts.find(pid);
        // A pid whose start time differs has been reused. Its old facts are ignored and it is
        // measured as a new process.
        const Facts* before =
            it != known.m_facts.end() && it->second.startTime == stat->startTime ? &it->second : nullptr;
        // A process that did not run since the previous pass cannot have
        // changed its owner or memory (a few rare ways aside, which the
        // recheck every recheckPasses passes catches): what was read for it
        // stands. The same goes for its path while it runs the same program.
        // The rechecks are spread over the passes by pid.
        const bool recheck = (static_cast<std::uint64_t>(pid) + known.m_passes) % recheckPasses == 0;
        const bool sameProgram = before && before->command == stat->command && before->image == stat->image;
        // A process is quiet only when it runs the same program, no recheck is due, its owner is
        // known and it used no CPU ticks since the last read.
        const bool quiet = sameProgram && !recheck && before->uid && before->cpuTicks == stat->cpuTicks;
        facts.uid = quiet ? before->uid : proc.owner(pid);
        if (!facts.uid) continue;  // ended since its stat was read
        facts.startTime = stat->startTime;
        facts.cpuTicks = stat->cpuTicks;
        facts.residentPages = stat->residentPages;

        ProcInfo info;
        info.pid = pid;
        info.ppid = stat->ppid;
        info.uid = *facts.uid;
        if (sameProgram && !recheck && before->path) {
            facts.path = before->path;
            facts.file = before->file;
        } else {
            const auto executable = proc.executable(pid);
            facts.path = pathOf(executable, stat->command, executable ? std::nullopt : proc.commandLine(pid));
            if (executable) facts.file = executable->file;
        }
        // The command is moved only after pathOf has used it. The facts keep it, with the image,
        // so the next pass can tell whether the program changed.
        facts.command = std::move(stat->command);
        facts.image = stat->image;
        info.path = facts.path->path;
        info.pathSource = facts.path->source;
        info.memory = bytesOfPages(stat->residentPages, machine.pageSize);
        if (info.uid == machine.currentUid) {
            // What the process alone holds moves with its resident size (pages
            // swapped out leave the resident set, and are counted again) or
            // while it runs (swapped-out pages it frees).
            if (quiet && before->footprint && before->residentPages == stat->residentPages)
                facts.footprint = before->footprint;
            else
                facts.footprint =
                    machine.swapConfigured ? proc.footprint(pid) : proc.anonymousResident(pid, machine.pageSize);
            if (facts.footprint) info.memory = *facts.footprint;
        }
        // m_lastPass here is still the previous pass's start, or the seed time; it changes only
        // after the loop.
        info.cpu = cpuSince(before, facts, known.m_lastPass, hz);
        // Age is the read time minus the start, in seconds, truncated and clamped at 0. For
        // example, readAt 5000.7 s with startTime 480000 at 100 ticks a second gives 200 s.
        const double age = facts.readAt - static_cast<double>(facts.startTime) / hz;
        info.elapsed = age > 0 ? static_cast<std::int64_t>(age) : 0;
        info.name = info.pid == 0 ? std::string("kernel_task") : std::string(lastPathComponent(info.path));
        info.responsiblePID = info.pid;  // Linux keeps no "responsible process"
        info.bundlePath = bundlePathOf(*facts.path);
        snapshot.startTimes.emplace(pid, facts.startTime);
        snapshot.programs.emplace(pid, platform::ProgramFacts{facts.command, facts.image, facts.file});
        snapshot.processes.push_back(std::move(info));
        next.emplace(pid, std::move(facts));
    }
    known.m_facts = std::move(next);
    known.m_lastPass = passBegan;
    ++known.m_passes;
    return snapshot;
}

Snapshot take(const platform::SystemContext& context, KnownProcesses* known) {
    KnownProcesses oneOff;
    // Without a table, every call seeds a fresh one and waits the first interval. Either way,
    // Machine::system and its meminfo read run on every call.
    return read(platform::systemProc(), Machine::system(context.uid), known ? *known : oneOff);
}

std::optional<std::string> bundlePathOf(std::string_view path) {
    // The first ".app/" decides: "/opt/A.app/B.app/bin/b" gives "/opt/A.app", and a path that ends
    // in ".app" with nothing after it gives none.
    std::size_t at = path.find(".app/");
    if (at == std::string_view::npos) return std::nullopt;
    return std::string(path.substr(0, at)) + ".app";
}

std::optional<std::string> bundlePathOf(const ProgramPath& path) {
    // Only a path checked against the executable yields a bundle. The replaced, elsewhere,
    // command-line and process-name sources give none.
    return path.source == PathSource::executable ? bundlePathOf(path.path) : std::nullopt;
}

}  // namespace harrowfen::ProcessTable
