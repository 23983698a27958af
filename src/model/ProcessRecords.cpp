/*
 * Implements ProcInfo's quit test and ProcGroup's choice of main process and its memory total.
 */
#include "model/Models.h"
#include "model/ProtectedProcesses.h"

namespace harrowfen {

bool ProcInfo::isQuittable(std::uint32_t currentUid, std::int32_t ownPid) const {
    // A protected name blocks quitting only when that name is trusted. A current-user process with
    // an unchecked path is quittable even if it uses a protected name.
    return pid > 1 && uid == currentUid && !(nameTrusted(currentUid) && ProcessKnowledge::isProtected(name)) &&
           pid != ownPid;
}

const ProcInfo& ProcGroup::main() const {
    for (const ProcInfo& process : processes)
        if (process.bundlePath && process.ppid == 1) return process;
    if (!processes.empty()) return processes.front();
    static const ProcInfo none;
    return none;
}

std::uint64_t ProcGroup::totalMemory() const {
    std::uint64_t total = 0;
    for (const ProcInfo& process : processes) total += process.memory;
    return total;
}

}  // namespace harrowfen
