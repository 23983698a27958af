/*
 * Narrows the monitor's groups without copying them. apply walks each group's processes, keeps
 * pointers to those that pass the uid and search tests, and sums their memory and CPU into a
 * FilteredGroup. main and barScale then read those results.
 */
#include "views/memory/ProcessFilter.h"

#include "views/kit/Text.h"

namespace harrowfen {

const ProcInfo& FilteredGroup::main() const {
    for (const ProcInfo* process : processes)
        if (process->bundlePath && process->ppid == 1) return *process;
    // This fallback is taken when no kept process is in a bundle with parent pid 1. processes is
    // never empty here, because apply drops groups left empty.
    return *processes.front();
}

namespace ProcessFilter {

bool nameMatches(const std::string& name, const QString& search) {
    return qText(name).contains(search, Qt::CaseInsensitive);
}

bool pidMatches(std::int32_t pid, const QString& search) { return QString::number(pid) == search; }

std::vector<FilteredGroup> apply(const std::vector<ProcGroup>& groups, const QString& search, bool onlyMine,
                                 std::uint32_t uid) {
    std::vector<FilteredGroup> result;
    result.reserve(groups.size());
    for (const ProcGroup& group : groups) {
        // When the group's name matches, every process that passes the uid test is kept. Otherwise
        // each process must match on its own name or exact pid.
        const bool wholeGroup = search.isEmpty() || nameMatches(group.name, search);
        FilteredGroup filtered;
        filtered.group = &group;
        for (const ProcInfo& process : group.processes) {
            if (onlyMine && process.uid != uid) continue;
            if (!wholeGroup && !nameMatches(process.name, search) && !pidMatches(process.pid, search)) continue;
            filtered.processes.push_back(&process);
            filtered.memory += process.memory;
            filtered.cpu += process.cpu;
        }
        if (!filtered.processes.empty()) result.push_back(std::move(filtered));
    }
    return result;
}

double barScale(const std::vector<FilteredGroup>& groups) {
    return groups.empty() ? 1.0 : static_cast<double>(groups.front().memory);
}

}  // namespace ProcessFilter
}  // namespace harrowfen
