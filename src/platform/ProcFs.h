#pragma once
// Per-process facts from Linux's /proc: executable path, memory footprint,
// start time, kernel-thread flag and owner. Parsing (pure, over the file's
// text) is split from reading (thin). Every reader returns none when the file
// cannot be read — the process may have ended, or belong to another user —
// and never throws. Safe to call from any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harrowfen::platform {

// What /proc/PID/stat tells about one process.
struct ProcStat {
    bool kernelThread = false;    // PF_KTHREAD in field 9 (flags)
    std::uint64_t startTime = 0;  // field 22: clock ticks after boot; with the pid, names the process
};

// Fields are counted after the last ")", so a command name holding ") " or
// spaces cannot shift them. None when the text is cut short or a field is not
// a number.
std::optional<ProcStat> parseProcStat(std::string_view text);

// (RssAnon + VmSwap) x 1,024 bytes from /proc/PID/status: the memory the
// process alone holds, resident or swapped out, without shared file pages.
// None without an "RssAnon:" line, or when the sum overflows; VmSwap absent
// counts as 0.
std::optional<std::uint64_t> parseStatusFootprint(std::string_view text);

// The effective user id (second figure of the "Uid:" line); none without it.
std::optional<std::uint32_t> parseStatusEffectiveUid(std::string_view text);

// "/usr/bin/x (deleted)" -> "/usr/bin/x": the kernel's mark for an executable
// whose file was removed or replaced since it started.
std::string withoutDeletedMark(std::string path);

// readlink of /proc/PID/exe; none for kernel threads, processes of other users
// (without the right to look) and processes that have ended.
std::optional<std::string> executablePath(std::int32_t pid);
std::optional<std::uint64_t> footprint(std::int32_t pid);
std::optional<ProcStat> procStat(std::int32_t pid);
std::optional<std::uint32_t> effectiveUid(std::int32_t pid);

}  // namespace harrowfen::platform
