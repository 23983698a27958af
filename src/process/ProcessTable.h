#pragma once
// The process snapshot: the system's process table as printed by "/bin/ps",
// completed per process with the executable's path, the memory the process
// alone holds (for the user's own processes) and its start time.
//
// Parsing is a pure function over ps's text with the per-process readers
// injected; taking a snapshot runs ps and parses with the /proc readers.
// Nothing here touches shared state; call from any thread. Nothing throws.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Models.h"
#include "model/Util.h"
#include "platform/PathText.h"
#include "platform/ProcFs.h"
#include "platform/SystemContext.h"

namespace harrowfen::ProcessTable {

// One snapshot: the processes in the order ps printed them, and the start time
// of each pid whose /proc entry could be read. The start time is what a quit
// compares before it signals (see platform/ProcessSignal.h).
struct Snapshot {
    std::vector<ProcInfo> processes;
    std::unordered_map<std::int32_t, std::uint64_t> startTimes;
};

// What the parse asks of the system per process; none means "cannot tell".
struct Readers {
    std::function<std::optional<std::string>(std::int32_t)> executablePath;
    std::function<std::optional<std::uint64_t>(std::int32_t)> footprint;
    std::function<std::optional<platform::ProcStat>(std::int32_t)> procStat;
    // Seconds since boot (CLOCK_BOOTTIME), and clock ticks per second: with
    // ps's elapsed time they place a start time (see KnownProcesses).
    std::function<double()> secondsSinceBoot;
    double ticksPerSecond = 100;
    std::uint32_t currentUid = 0;

    // /proc for the user `currentUid`. The footprint is (RssAnon + VmSwap) x
    // 1,024 from status; without swap space VmSwap is 0 and the same figure
    // comes from statm, which costs the kernel less (see
    // platform::anonymousResident).
    static Readers system(std::uint32_t currentUid);  // asks /proc/meminfo whether swap is configured
    static Readers system(std::uint32_t currentUid, bool swapConfigured);
};

// What cannot change while a process lives, read once per process: its start
// time, whether it is a kernel thread and its executable's path. A process
// listed again is known without reading /proc when ps names it with the same
// command and its elapsed time places its start within kStartSlack seconds of
// the start time read the first time (pids are not reused that fast; a
// process that executed another program changes its command name). Only the
// processes of the latest parse are kept. Parses may come from any thread,
// one at a time or not.
class KnownProcesses {
public:
    struct Facts {
        std::uint64_t startTime = 0;  // clock ticks after boot
        bool kernelThread = false;
        std::optional<std::string> path;
        std::string command;  // ps's comm when the facts were read
    };
    static constexpr double kStartSlack = 2.0;

    // The facts of the process `pid` that ps lists as `command`, running for
    // `elapsedSeconds`, when it is the one they were read from.
    std::optional<Facts> find(std::int32_t pid, std::string_view command, std::int64_t elapsedSeconds,
                              const Readers& readers) const;
    // Replaces what is kept by the facts of one parse.
    void keep(std::unordered_map<std::int32_t, Facts> facts);

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::int32_t, Facts> m_facts;
};

// Every process of every user, with or without a terminal; seven columns, no header.
inline const std::vector<std::string> psArguments = {"-axo", "pid=,ppid=,uid=,rss=,%cpu=,etime=,comm="};
// Far above the 3-second refresh; a refresh still waiting makes later ticks skip.
inline constexpr double psTimeLimitSeconds = 10.0;

// C number formats, and no user settings that would change ps's columns.
Shell::Environment psEnvironment();
Shell::Result runPs(const std::string& executable);

// The process table in `psOutput`, one line per process. Dropped: lines that
// do not give seven fields, whose pid, ppid, uid or rss is not a whole number
// in range, whose pid is negative, whose rss x 1,024 overflows, and kernel
// threads.
// With `known`, the immutable facts of processes it knows are taken from it
// and it is updated with this parse's.
Snapshot parse(std::string_view psOutput, const Readers& readers, KnownProcesses* known = nullptr);

// The snapshot of one ps run: its output parsed, with the ps process itself
// left out. Empty when ps could not run, failed or timed out.
Snapshot fromPs(const Shell::Result& ps, const Readers& readers, KnownProcesses* known = nullptr);

// Runs the context's ps and parses its output for the context's user (fromPs).
Snapshot take(const platform::SystemContext& context, KnownProcesses* known = nullptr);

// ---- the pieces of the parse, exposed for tests

// Up to seven fields: runs of spaces separate the first six; the seventh is
// the rest of the line after the single space that ended the sixth, inner and
// leading spaces kept. An empty rest gives no seventh field.
std::vector<std::string_view> splitFields(std::string_view line);

// Optional sign and decimal digits only, within the type's range.
std::optional<std::int64_t> wholeNumber(std::string_view text, std::int64_t min, std::int64_t max);

// "," read as ".", C locale; empty, unreadable, infinite or NaN: 0.
double parseCPU(std::string_view text);

// ps's etime, [[dd-]hh:]mm:ss, in seconds. Unreadable pieces are skipped; a
// figure that would overflow gives 0.
std::int64_t parseElapsed(std::string_view text);

// The text after the last "/", a trailing "/" ignored; the whole text without "/".
using platform::lastPathComponent;

// The path before its first ".app/" plus ".app"; none without ".app/".
std::optional<std::string> bundlePathOf(std::string_view path);

}  // namespace harrowfen::ProcessTable
