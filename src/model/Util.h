#pragma once
// Stateless utilities: facts about files (FileInfo), running a tool with a time
// limit (Shell) and the display forms of sizes, paths and dates (Fmt).
// All may be called from any thread; none throws.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Models.h"
#include "platform/Process.h"
#include "platform/RecentlyUsed.h"

namespace harrowfen {

namespace FileInfo {
// Allocated bytes of a file, or of everything below a folder (regular files
// only; symbolic links never followed; a file with several names counts
// once). 0 when nothing is there or nothing can be read.
std::int64_t allocatedSize(const std::string& path);
// Content modification date; none when it cannot be read.
std::optional<TimePoint> modified(const std::string& path);
// Last-used date from the recently-used list (one reading of it, see
// platform::RecentlyUsedList); none when the file is not listed.
std::optional<TimePoint> lastOpened(const std::string& path, const platform::RecentlyUsedList& list);
// Download origins recorded on the file (xdg origin, then referrer URL); empty when none.
std::vector<std::string> whereFrom(const std::string& path);
}  // namespace FileInfo

namespace Shell {
// The platform's record of a run (status -1 and pid 0 when the tool could not
// be started; a run stopped at its time limit never reports status 0), with
// the standard output's invalid UTF-8 replaced by U+FFFD.
using Result = platform::ProcessRun;

// Time a tool gets to end after SIGTERM before its process group gets SIGKILL.
inline constexpr std::chrono::milliseconds defaultTerminateGrace{2000};

// Changes to the program's environment for one run.
struct Environment {
    std::vector<std::pair<std::string, std::string>> set;
    std::vector<std::string> unset;
};

// Runs `executable` (an absolute path; no PATH search, no shell) with `arguments`,
// standard input /dev/null, standard error discarded. The status is the exit
// code, or the number of the signal that ended the tool. At the time limit the
// tool's process group gets SIGTERM, `terminateGrace` later SIGKILL; a run
// stopped at its limit never reports 0. Output stops at the limit, and when the
// tool ends even if a process it left behind keeps the pipe open. Blocks:
// background threads only. `stopRequested`, asked every few milliseconds
// while the tool runs, ends the run as the limit does when it answers true
// (the result then says `stopped`).
Result run(const std::string& executable, const std::vector<std::string>& arguments, double timeoutSeconds,
           const Environment& environment = {}, std::chrono::milliseconds terminateGrace = defaultTerminateGrace,
           const std::function<bool()>& stopRequested = {});
}  // namespace Shell

namespace Fmt {
// Decimal units: "Zero KB", "1 byte", "532 bytes", "500 KB", "1.2 MB", "27.3 GB".
std::string bytes(std::int64_t count);
// Unsigned figures (memory statistics) are first limited to INT64_MAX.
std::string bytesOfUnsigned(std::uint64_t count);
// The home folder's path as a plain text prefix replaced by "~".
std::string displayPath(std::string_view path, std::string_view home);
// "—" without a date; else e.g. "5 minutes ago", "in 2 days".
std::string relative(const std::optional<TimePoint>& date, TimePoint now);
}  // namespace Fmt

}  // namespace harrowfen
