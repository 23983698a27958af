/*
 * Sorts processes and groups by memory, largest first. stable_sort keeps elements with equal sizes
 * in their input order.
 */
#include "model/ProcessOrder.h"

#include <algorithm>
#include <cstdint>

namespace harrowfen {

void sortByMemoryLargestFirst(std::vector<ProcInfo>& processes) {
    std::stable_sort(processes.begin(), processes.end(),
                     [](const ProcInfo& a, const ProcInfo& b) { return a.memory > b.memory; });
}

void sortByTotalMemoryLargestFirst(std::vector<ProcGroup>& groups) {
    // Totals are summed once per group, not once per comparison.
    std::vector<std::pair<std::uint64_t, ProcGroup>> keyed;
    keyed.reserve(groups.size());
    for (ProcGroup& group : groups) {
        const std::uint64_t total = group.totalMemory();
        // Each group is summed once here. The groups are moved into pairs and later moved back, so
        // the vector ends up holding the same groups in the new order.
        keyed.emplace_back(total, std::move(group));
    }
    // Only the totals are compared. Totals 5, 9, 5 come out as 9, then the first 5, then the
    // second 5.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    groups.clear();
    for (auto& entry : keyed) groups.push_back(std::move(entry.second));
}

}  // namespace harrowfen
