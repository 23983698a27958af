#include "views/memory/ProcessMarks.h"

#include "process/ProcessMonitor.h"

namespace harrowfen::Marking {

std::vector<std::int32_t> quittablePids(const std::vector<const ProcInfo*>& processes, std::uint32_t uid,
                                        std::int32_t ownPid) {
    std::vector<std::int32_t> pids;
    for (const ProcInfo* process : processes)
        if (process->isQuittable(uid, ownPid)) pids.push_back(process->pid);
    return pids;
}

std::vector<std::int32_t> quittablePids(const ProcGroup& group, std::uint32_t uid, std::int32_t ownPid) {
    std::vector<std::int32_t> pids;
    for (const ProcInfo& process : group.processes)
        if (process.isQuittable(uid, ownPid)) pids.push_back(process.pid);
    return pids;
}

bool allMarked(const std::vector<std::int32_t>& quittable, const ProcessMarks& marks) {
    if (quittable.empty()) return false;
    for (std::int32_t pid : quittable)
        if (!marks.contains(pid)) return false;
    return true;
}

void mark(ProcessMarks& marks, const std::vector<std::int32_t>& pids, const ProcessSnapshot& shown) {
    for (std::int32_t pid : pids) marks[pid] = Mark{shown.startTime(pid), shown.program(pid)};
}

void unmark(ProcessMarks& marks, const std::vector<std::int32_t>& pids) {
    for (std::int32_t pid : pids) marks.erase(pid);
}

QuitItems quitItems(const ProcessMarks& marks, const ProcessSnapshot& shown) {
    QuitItems items;
    for (const auto& [pid, marked] : marks) {
        const ProcInfo* process = shown.process(pid);
        if (!process) continue;
        items.processes.push_back(process);
        items.estimate += process->memory;
    }
    return items;
}

QuitPlan planQuit(const ProcessMarks& marks, const ProcessSnapshot& now) {
    QuitPlan plan;
    for (const auto& [pid, marked] : marks) {
        const std::optional<std::uint64_t> start = now.startTime(pid);
        // A pid without a start time now (gone from the snapshot, or unreadable)
        // goes to the monitor, which signals nothing it cannot identify and
        // counts it as failed. One whose start time is not the marked one is
        // another process, also when none was known at marking; one whose
        // program is not the marked one runs another program now.
        if (start && (start != marked.startTime || now.program(pid) != marked.program)) {
            ++plan.heldBack;
            continue;
        }
        plan.pids.push_back(pid);
    }
    return plan;
}

}  // namespace harrowfen::Marking
