#pragma once
// The Memory screen's list filter: the monitor's groups narrowed by the
// "Only my processes" switch and the search text, keeping the monitor's order
// of groups and of processes. Nothing is copied: the results point into the
// groups given, and are valid until those change.

#include <QString>
#include <cstdint>
#include <vector>

#include "model/Models.h"

namespace harrowfen {

// One group as the list shows it: the processes the filter kept, and the
// row's figures summed over them.
struct FilteredGroup {
    const ProcGroup* group = nullptr;
    std::vector<const ProcInfo*> processes;  // never empty
    std::uint64_t memory = 0;
    double cpu = 0;

    // The process that stands for the kept ones: the first inside a bundle
    // whose parent is pid 1, else the first.
    const ProcInfo& main() const;
};

namespace ProcessFilter {

// A name matches when it contains `search`, ignoring case; a pid only when its
// decimal form equals `search` exactly ("41" does not match pid 412).
bool nameMatches(const std::string& name, const QString& search);
bool pidMatches(std::int32_t pid, const QString& search);

// For each group: with `onlyMine`, only processes of `uid`; with a search that
// the group's name does not match, only processes whose name or pid match.
// Groups left empty are dropped. The search is used as typed (no trimming).
std::vector<FilteredGroup> apply(const std::vector<ProcGroup>& groups, const QString& search, bool onlyMine,
                                 std::uint32_t uid);

// The memory every bar is scaled to: the first group's, or 1 with none.
double barScale(const std::vector<FilteredGroup>& groups);

}  // namespace ProcessFilter
}  // namespace harrowfen
