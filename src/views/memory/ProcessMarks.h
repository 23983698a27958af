#pragma once
// The processes marked for quitting on the Memory screen, and what a quit of
// them hands to the monitor.
//
// A mark is a pid together with the start time the monitor's snapshot had for
// it when it was marked. Between marking and confirming, the process may end
// and its pid go to another program; the start time tells the two apart, so a
// quit never reaches a process the user did not choose.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "model/Models.h"
#include "views/memory/ProcessFilter.h"

namespace harrowfen {

struct ProcessSnapshot;

// pid -> start time when marked (none when the snapshot had none), in pid order.
using ProcessMarks = std::map<std::int32_t, std::optional<std::uint64_t>>;

namespace Marking {

// The pids of the processes given that may be quit, in their order.
std::vector<std::int32_t> quittablePids(const std::vector<const ProcInfo*>& processes, std::uint32_t uid,
                                        std::int32_t ownPid);
std::vector<std::int32_t> quittablePids(const ProcGroup& group, std::uint32_t uid, std::int32_t ownPid);

// A group's checkbox: on when it has a quittable pid and all of them are marked.
bool allMarked(const std::vector<std::int32_t>& quittable, const ProcessMarks& marks);

// Marks each pid with the start time the snapshot on screen gives it.
void mark(ProcessMarks& marks, const std::vector<std::int32_t>& pids, const ProcessSnapshot& shown);
void unmark(ProcessMarks& marks, const std::vector<std::int32_t>& pids);

// The marked processes the snapshot on screen holds (ended ones are left
// out), with their summed memory: what the quit bar counts.
struct QuitItems {
    std::vector<const ProcInfo*> processes;
    std::uint64_t estimate = 0;
};
QuitItems quitItems(const ProcessMarks& marks, const ProcessSnapshot& shown);

// What a confirmed quit hands to the monitor: every marked pid whose start
// time is still the one it was marked with (also pids the snapshot no longer
// holds, which the monitor counts as failed), and the count of pids held back
// because the snapshot now gives them another start time (the pid belongs to
// another process, or no start time was known when it was marked).
struct QuitPlan {
    std::vector<std::int32_t> pids;
    std::int64_t heldBack = 0;
};
QuitPlan planQuit(const ProcessMarks& marks,
                  const std::function<std::optional<std::uint64_t>(std::int32_t)>& startTime);

}  // namespace Marking
}  // namespace harrowfen
