#pragma once
// The process snapshot: every process of every user, read straight from
// /proc in one pass, with no child process. Per process it reads stat; the
// owner (of the process's folder) and, for the user's own processes, the
// memory the process alone holds when it ran since the previous pass; the
// executable's path once per program the process runs. CPU is the share of
// one core the process used since the previous pass, as top shows it. Kernel
// threads are left out.
//
// Nothing here touches shared state but the KnownProcesses it is given; call
// from any thread. Nothing throws.

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Models.h"
#include "platform/PathText.h"
#include "platform/ProcFs.h"
#include "platform/ProcessSignal.h"
#include "platform/SystemContext.h"

namespace harrowfen::ProcessTable {

// One snapshot: the processes in pid order, the start time of each and what
// named its program. Both are what a quit compares before it signals (see
// platform/ProcessSignal.h).
struct Snapshot {
    std::vector<ProcInfo> processes;
    std::unordered_map<std::int32_t, std::uint64_t> startTimes;
    std::unordered_map<std::int32_t, platform::ProgramFacts> programs;
};

// What a pass asks of the machine besides its proc folder.
struct Machine {
    // Seconds since boot (CLOCK_BOOTTIME), the clock of the start times.
    std::function<double()> secondsSinceBoot;
    // Sleeps for the first interval (see firstIntervalSeconds).
    std::function<void(double seconds)> wait;
    double ticksPerSecond = 100;  // clock ticks of stat's times
    std::uint64_t pageSize = 4096;
    std::uint32_t currentUid = 0;
    // With swap space the footprint is (RssAnon + VmSwap) x 1,024 from
    // status; without it VmSwap is 0 and the same figure comes from statm,
    // which costs the kernel less.
    bool swapConfigured = true;

    // This machine for the user `currentUid`; asks /proc/meminfo whether swap
    // is configured (unreadable: assume it is, and read the full figure).
    static Machine system(std::uint32_t currentUid);
};

// CPU is measured over an interval. With no earlier pass to measure from,
// a pass first reads every process's CPU time, waits this long and measures
// over that: the first snapshot's figures already mean "now", at a
// resolution of one clock tick per interval (2 % at 100 ticks a second).
inline constexpr double firstIntervalSeconds = 0.5;

// The path a record shows, and where it came from.
struct ProgramPath {
    std::string path;
    PathSource source = PathSource::executable;
    bool operator==(const ProgramPath&) const = default;
};

// Every process's owner, footprint and path are read again at least every
// this many passes (30 s at the monitor's 3 s), also when nothing tells that
// they changed.
inline constexpr std::uint64_t recheckPasses = 10;

// What one pass keeps for the next: per process (a pid with its start time,
// so a reused pid is another process), its CPU time and when it was read, its
// resident size and footprint, and the path found for it. A process that
// executed another program changes its command name or its program image
// (see platform::ImageAddresses), and its path is found again; where neither
// shows (a program of the same name, in a process whose image is hidden from
// this user), the recheck finds it. Only the processes of the latest pass
// are kept. Passes may come from any thread; they take turns.
class KnownProcesses {
public:
    struct Facts {
        std::uint64_t startTime = 0;
        std::uint64_t cpuTicks = 0;
        double readAt = 0;  // seconds since boot
        std::uint64_t residentPages = 0;
        std::optional<std::uint32_t> uid;        // the owner; none until a full pass has read it
        std::optional<std::uint64_t> footprint;  // read for the user's own processes
        std::string command;                     // stat's command name when `path` was found
        platform::ImageAddresses image;          // stat's program image when `path` was found
        std::optional<ProgramPath> path;         // none until a full pass has read it
        std::optional<platform::FileId> file;    // the executable file, read with `path`; none where unreadable
    };

    // True once a pass has been made.
    bool measured() const;

private:
    friend Snapshot read(const platform::ProcFolder&, const Machine&, KnownProcesses&);
    mutable std::mutex m_mutex;
    std::unordered_map<std::int32_t, Facts> m_facts;
    std::optional<double> m_lastPass;  // when the latest pass began
    std::uint64_t m_passes = 0;
    bool m_reportedEmpty = false;  // an empty listing is logged once
};

// One pass over `proc`, measuring CPU since the pass `known` last recorded
// (or over the first interval when it holds none) and updating `known`.
// Processes are in pid order. Left out: kernel threads, and processes that
// end while they are read. An unreadable folder gives an empty snapshot.
Snapshot read(const platform::ProcFolder& proc, const Machine& machine, KnownProcesses& known);

// The system's /proc for the context's user. Without `known`, a one-off pass
// (it waits the first interval).
Snapshot take(const platform::SystemContext& context, KnownProcesses* known = nullptr);

// ---- the pieces of the pass, exposed for tests

// The path a record shows: the executable's, when its link could be read
// (checked when its path names the file the process runs; else it says in
// `source` that the file there was replaced, or is another one here); else
// the first argument of the command line when it names the same program as
// the kernel's command name (the whole file name, or its first 15 bytes,
// which the kernel cut); else the command name. So a process whose
// executable cannot be read (another user's) is "at-spi-bus-launcher", not
// "at-spi-bus-laun", and one that rewrote its arguments into a title
// ("sshd: ann@pts/0") keeps its command name. The last two are the process's
// own word, and say so in `source`.
ProgramPath pathOf(const std::optional<platform::ExecutableLink>& executable, std::string_view command,
                   const std::optional<std::string>& commandLine);

// Share of one core in percent: `ticks` clock ticks of CPU over `seconds`;
// 0 for an interval that is not positive.
double cpuPercent(std::uint64_t ticks, double seconds, double ticksPerSecond);

// The text after the last "/", a trailing "/" ignored; the whole text without "/".
using platform::lastPathComponent;

// The path before its first ".app/" plus ".app"; none without ".app/".
std::optional<std::string> bundlePathOf(std::string_view path);
// The bundle of a checked path; a path the process named itself shows where
// no executable is known to lie: none.
std::optional<std::string> bundlePathOf(const ProgramPath& path);

}  // namespace harrowfen::ProcessTable
