#pragma once
// Per-process facts from Linux's /proc: the stat record (parent, command
// name, CPU time, start time, resident size, kernel-thread flag), owner,
// executable path, command line and memory footprint. Parsing (pure, over the
// file's text) is split from reading (thin). Every reader returns none when
// the file cannot be read — the process may have ended, or belong to another
// user — and never throws. Safe to call from any thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileStat.h"
#include "platform/UniqueFd.h"

namespace harrowfen::platform {

// Where the program image lies in memory: fields 26 to 28 of stat, the start
// and end of its code and the start of its stack. Every execve places them
// anew, at random addresses where address-space randomisation is on (the
// default), so a change tells that the process runs a new program even when
// its name stayed. Readers without the right to look at the process see
// "1 1 0" (and a zombie "0 0 0"): no change, ever.
struct ImageAddresses {
    std::uint64_t codeStart = 0;
    std::uint64_t codeEnd = 0;
    std::uint64_t stackStart = 0;
    bool operator==(const ImageAddresses&) const = default;
};

// What /proc/PID/stat tells about one process.
struct ProcStat {
    bool kernelThread = false;        // PF_KTHREAD in field 9 (flags)
    std::uint64_t startTime = 0;      // field 22: clock ticks after boot; with the pid, names the process
    std::int32_t ppid = 0;            // field 4
    std::uint64_t cpuTicks = 0;       // fields 14 + 15, utime + stime: clock ticks of CPU used so far
    std::uint64_t residentPages = 0;  // field 24: resident set, in pages
    std::string command;              // field 2 without its parentheses: the kernel's name, at most 15 bytes
    ImageAddresses image;             // fields 26 to 28; zero when the text ends before them
};

// The kernel keeps a command name of at most this many bytes: the first 15
// bytes of the executable's file name.
inline constexpr std::size_t kernelCommandLength = 15;

// Fields are counted after the last ")", so a command name holding ") " or
// spaces cannot shift them. None when the text is cut short or a field is not
// a number.
std::optional<ProcStat> parseProcStat(std::string_view text);

// (RssAnon + VmSwap) x 1,024 bytes from /proc/PID/status: the memory the
// process alone holds, resident or swapped out, without shared file pages.
// None without an "RssAnon:" line, or when the sum overflows; VmSwap absent
// counts as 0.
std::optional<std::uint64_t> parseStatusFootprint(std::string_view text);

// (resident - shared) x `pageSize` bytes from /proc/PID/statm: the process's
// anonymous resident memory, the very counter that status prints as RssAnon
// (statm's "shared" is file plus shared-memory pages). None when the text is
// cut short, a figure is not a number, shared exceeds resident, or the
// product overflows.
std::optional<std::uint64_t> parseStatmAnonymous(std::string_view text, std::uint64_t pageSize);

// The effective user id (second figure of the "Uid:" line); none without it.
std::optional<std::uint32_t> parseStatusEffectiveUid(std::string_view text);

// The first argument of /proc/PID/cmdline (arguments are separated by NUL
// bytes): the name the program was started under. Empty for kernel threads
// and processes that have ended (zombies).
std::string_view firstArgument(std::string_view commandLine);

// "/usr/bin/x (deleted)" -> "/usr/bin/x": the kernel's mark for an executable
// whose file was removed or replaced since it started.
std::string withoutDeletedMark(std::string path);

// How the path of a process's executable link stands to the file the process
// runs. The link is the kernel's word on that file, but its path is the one
// the process itself would look up: in its own tree of mounts (a container,
// a sandbox, a bind mount the process made in a namespace of its own), or
// from before its file was removed or replaced. Only a path that, looked up
// by this process, names that very file (device and inode) stands for the
// program.
enum class ExecutableMatch : std::uint8_t {
    atPath,     // the path names the very file the process runs
    replaced,   // the kernel marks the path deleted, and it names that file no more (an update replaced it)
    elsewhere,  // the path names another file or none here (the process sees other mounts), or no file was told
};

struct ExecutableLink {
    // The link's text; the kernel's deleted mark removed, unless a file of
    // that very name is the one the process runs.
    std::string path;
    ExecutableMatch match = ExecutableMatch::atPath;
    // The file the process runs (also when it has no name left); none when
    // it could not be looked at.
    std::optional<FileId> file;
    bool operator==(const ExecutableLink&) const = default;
};

// The link `link` of a process that runs the file `running`, checked with
// `fileAt`, which looks a path up as this process does: `link` itself when
// it names `running` (also a file that is merely named "x (deleted)"), else
// the path without the deleted mark when that names it, else the path
// without the mark, replaced (the link bore the mark) or elsewhere.
ExecutableLink matchExecutable(std::string link, std::optional<FileId> running,
                               const std::function<std::optional<FileId>(const std::string&)>& fileAt);

// A folder laid out like /proc — the system's own, or a copy for tests —
// read relative to one descriptor held open, so that a pass over every
// process resolves each file from that folder. Readers of one process return
// none when its entry has gone or cannot be read. Const members are safe
// from any thread.
class ProcFolder {
public:
    explicit ProcFolder(const std::string& root);
    virtual ~ProcFolder() = default;
    ProcFolder(const ProcFolder&) = delete;
    ProcFolder& operator=(const ProcFolder&) = delete;

    bool valid() const { return m_fd.valid(); }
    // The process entries (names that are whole numbers within a pid's
    // range), in ascending order; empty when the folder cannot be listed.
    std::vector<std::int32_t> pids() const;
    // The readers of one process are virtual so that tests can count and
    // replace them.
    virtual std::optional<ProcStat> stat(std::int32_t pid) const;
    // The owner of the process's entry, which the kernel sets to the
    // process's effective user id (so that it can be read without opening
    // status). Tests replace it, since a fixture's files belong to its writer.
    virtual std::optional<std::uint32_t> owner(std::int32_t pid) const;
    // readlink of exe as the kernel gives it (deleted mark and all); none
    // for kernel threads, zombies and processes of other users (without the
    // right to look).
    virtual std::optional<std::string> executableLink(std::int32_t pid) const;
    // The file exe leads to (device and inode): the very file the process
    // runs, whatever its name now. Asks nothing of the file's own file
    // system (cached attributes only).
    virtual std::optional<FileId> executableFile(std::int32_t pid) const;
    // The file `path` names, looked up in this process's tree of mounts
    // (links followed, no automount of its last part, cached attributes
    // only). Tests stand in another machine's files.
    virtual std::optional<FileId> fileAt(const std::string& path) const;
    // executableLink checked against executableFile with fileAt (see
    // matchExecutable); none where the link cannot be read or is empty.
    std::optional<ExecutableLink> executable(std::int32_t pid) const;
    // The first 4 KiB of cmdline at most (enough for the first argument).
    virtual std::optional<std::string> commandLine(std::int32_t pid) const;
    virtual std::optional<std::uint64_t> footprint(std::int32_t pid) const;  // parseStatusFootprint of status
    // parseStatmAnonymous of statm: the footprint without its swapped-out
    // part, which the kernel writes in about two thirds of status's time.
    // Equal to footprint() when no swap space is configured.
    virtual std::optional<std::uint64_t> anonymousResident(std::int32_t pid, std::uint64_t pageSize) const;
    std::optional<std::uint32_t> effectiveUid(std::int32_t pid) const;  // parseStatusEffectiveUid of status
    // The text of the process's file `leaf`, at most `maxBytes` of it.
    std::optional<std::string> read(std::int32_t pid, std::string_view leaf, std::size_t maxBytes = 1u << 20) const;

private:
    UniqueFd m_fd;
};

// The system's /proc, opened on first use.
const ProcFolder& systemProc();

// Readers of the system's /proc, for one process.
// The executable's link, the deleted mark removed (see matchExecutable for
// what it is worth).
std::optional<std::string> executablePath(std::int32_t pid);
std::optional<std::uint64_t> footprint(std::int32_t pid);
std::optional<std::uint64_t> anonymousResident(std::int32_t pid);
std::optional<ProcStat> procStat(std::int32_t pid);
std::optional<std::uint32_t> effectiveUid(std::int32_t pid);

}  // namespace harrowfen::platform
