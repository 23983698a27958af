#pragma once
// The processes marked for quitting on the Memory screen, and what a quit of
// them hands to the monitor.
//
// A mark is a pid together with the start time the monitor's snapshot had for
// it when it was marked, and what named its program then. Between marking and
// confirming, the process may end and its pid go to another program; the
// start time tells the two apart, so a quit never reaches a process the user
// did not choose. The process may also execute another program (the shell
// the user chose becomes the message bus); the program's facts tell that, so
// a quit never reaches a program the user did not choose.

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "model/Models.h"
#include "platform/ProcessSignal.h"
#include "views/memory/ProcessFilter.h"

namespace harrowfen {

struct ProcessSnapshot;

// What the snapshot on screen had for a process when it was marked; none
// where it had nothing.
struct Mark {
    std::optional<std::uint64_t> startTime;
    std::optional<platform::ProgramFacts> program;
    bool operator==(const Mark&) const = default;
};

// pid -> its mark, in pid order.
using ProcessMarks = std::map<std::int32_t, Mark>;

namespace Marking {

// The pids of the processes given that may be quit, in their order.
std::vector<std::int32_t> quittablePids(const std::vector<const ProcInfo*>& processes, std::uint32_t uid,
                                        std::int32_t ownPid);
std::vector<std::int32_t> quittablePids(const ProcGroup& group, std::uint32_t uid, std::int32_t ownPid);

// A group's checkbox: on when it has a quittable pid and all of them are marked.
bool allMarked(const std::vector<std::int32_t>& quittable, const ProcessMarks& marks);

// Marks each pid with the start time and program the snapshot on screen gives it.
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
// time and program are still the ones it was marked with (also pids the
// snapshot `now` no longer holds, which the monitor counts as failed), and
// the count of pids held back because `now` gives them another start time
// (the pid belongs to another process, or no start time was known when it
// was marked) or another program (the process executed another since, or
// none was known when it was marked). The monitor checks the program once
// more, on the process itself, just before it signals.
struct QuitPlan {
    std::vector<std::int32_t> pids;
    std::int64_t heldBack = 0;
};
QuitPlan planQuit(const ProcessMarks& marks, const ProcessSnapshot& now);

}  // namespace Marking
}  // namespace harrowfen
