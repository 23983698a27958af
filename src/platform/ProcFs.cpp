/*
 * Reads per-process facts from a proc file system: the process list, the stat, status, statm and
 * cmdline entries, and the exe link. Parsing is done by free functions over text. ProcFolder opens
 * its root once and reads every entry relative to that descriptor, giving none when the folder,
 * process or a figure is missing. systemProc is one ProcFolder on /proc, made on first use, which
 * the per-pid functions at the end go through.
 */
#include "platform/ProcFs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <QByteArray>
#include <QDebug>

#include "platform/Log.h"
#include "platform/TextParts.h"

namespace harrowfen::platform {

namespace {

// Bit in the flags field (field 9 of stat) that marks a kernel thread.
constexpr std::uint64_t kPfKthread = 0x00200000;  // PF_KTHREAD of include/linux/sched.h
// Fields counted from field 3 (the state), the first after the command name.
constexpr std::size_t kPpidIndex = 1;         // field 4
constexpr std::size_t kFlagsIndex = 6;        // field 9
constexpr std::size_t kUtimeIndex = 11;       // field 14
constexpr std::size_t kStimeIndex = 12;       // field 15
constexpr std::size_t kStartTimeIndex = 19;   // field 22
constexpr std::size_t kRssIndex = 21;         // field 24
constexpr std::size_t kCodeStartIndex = 23;   // field 26
constexpr std::size_t kCodeEndIndex = 24;     // field 27
constexpr std::size_t kStackStartIndex = 25;  // field 28
// Most bytes of cmdline that commandLine reads; the rest is dropped.
constexpr std::size_t kCommandLineLimit = 4096;

// The text after "Key:" on the line that starts with it; none without one.
std::optional<std::string_view> statusValue(std::string_view text, std::string_view key) {
    std::optional<std::string_view> value;
    forEachLine(text, [&](std::string_view line) {
        // The colon must follow the key directly, so "Vm" does not match "VmSwap:"; only the first
        // matching line counts.
        if (!value && line.size() > key.size() && line.starts_with(key) && line[key.size()] == ':')
            value = trimmed(line.substr(key.size() + 1));
    });
    return value;
}

// "123 kB" -> 123.
std::optional<std::uint64_t> kibibytes(std::string_view value) {
    // Without a space the whole value is taken, so "123" alone also gives 123.
    std::size_t space = value.find(' ');
    return wholeNumber<std::uint64_t>(value.substr(0, space));
}

// The device and inode of what `name` names from `dirFd`, links followed.
// Only the identity is asked for, and from cached attributes: a network or
// FUSE file system is not asked for the file's attributes (a stalled one
// would stall the caller), and the last part of the name is not automounted.
std::optional<FileId> identityAt(int dirFd, const char* name) {
    struct statx info {};
    if (::statx(dirFd, name, AT_STATX_DONT_SYNC | AT_NO_AUTOMOUNT, STATX_INO, &info) != 0) return std::nullopt;
    // The kernel may leave the inode out of the mask; an identity without it could not be
    // compared.
    if (!(info.stx_mask & STATX_INO)) return std::nullopt;
    // makedev, so that the device reads as stat's st_dev.
    return FileId{static_cast<std::uint64_t>(makedev(info.stx_dev_major, info.stx_dev_minor)), info.stx_ino};
}

// "PID/leaf", relative to a proc folder.
std::string entryPath(std::int32_t pid, std::string_view leaf) {
    std::string path = std::to_string(pid);
    path += '/';
    path += leaf;
    return path;
}

}  // namespace

std::optional<ProcStat> parseProcStat(std::string_view text) {
    const std::size_t open = text.find('(');
    // The command name may itself hold ")" and spaces, so it ends at the last ")": "7 (a) b) S 1
    // ..." gives the command "a) b", and the figures start after it.
    const std::size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
    std::string_view rest = text.substr(close + 1);
    // One slot per field from the state to the stack start (26 slots); counting stops after that,
    // so later fields are never read.
    std::optional<std::uint64_t> figures[kStackStartIndex + 1];
    std::size_t index = 0;
    std::size_t pos = 0;
    while (pos < rest.size() && index <= kStackStartIndex) {
        while (pos < rest.size() && (rest[pos] == ' ' || rest[pos] == '\n')) ++pos;
        if (pos >= rest.size()) break;
        std::size_t end = pos;
        while (end < rest.size() && rest[end] != ' ' && rest[end] != '\n') ++end;
        // Only the wanted fields are converted; the state letter and the other fields are passed
        // over, so a field that is not a number there does no harm.
        switch (index) {
            case kPpidIndex:
            case kFlagsIndex:
            case kUtimeIndex:
            case kStimeIndex:
            case kStartTimeIndex:
            case kRssIndex:
            case kCodeStartIndex:
            case kCodeEndIndex:
            case kStackStartIndex:
                figures[index] = wholeNumber<std::uint64_t>(rest.substr(pos, end - pos));
                break;
            default:
                break;
        }
        ++index;
        pos = end;
    }
    // The code and stack fields may be missing and then read as 0; the others are required.
    for (std::size_t i : {kPpidIndex, kFlagsIndex, kUtimeIndex, kStimeIndex, kStartTimeIndex, kRssIndex})
        if (!figures[i]) return std::nullopt;
    if (*figures[kPpidIndex] > static_cast<std::uint64_t>(INT32_MAX)) return std::nullopt;
    ProcStat stat;
    stat.kernelThread = (*figures[kFlagsIndex] & kPfKthread) != 0;
    stat.startTime = *figures[kStartTimeIndex];
    stat.ppid = static_cast<std::int32_t>(*figures[kPpidIndex]);
    // CPU time is utime plus stime; a sum that overflows makes the whole stat none.
    if (__builtin_add_overflow(*figures[kUtimeIndex], *figures[kStimeIndex], &stat.cpuTicks)) return std::nullopt;
    stat.residentPages = *figures[kRssIndex];
    stat.command = std::string(text.substr(open + 1, close - open - 1));
    stat.image = {figures[kCodeStartIndex].value_or(0), figures[kCodeEndIndex].value_or(0),
                  figures[kStackStartIndex].value_or(0)};
    return stat;
}

std::optional<std::uint64_t> parseStatusFootprint(std::string_view text) {
    // RssAnon is required; VmSwap may be absent and then counts as 0, but one that is present and
    // unreadable fails.
    auto anon = statusValue(text, "RssAnon");
    if (!anon) return std::nullopt;
    auto anonKiB = kibibytes(*anon);
    if (!anonKiB) return std::nullopt;
    std::uint64_t swapKiB = 0;
    if (auto swap = statusValue(text, "VmSwap")) {
        auto parsed = kibibytes(*swap);
        if (!parsed) return std::nullopt;
        swapKiB = *parsed;
    }
    std::uint64_t sum = 0;
    std::uint64_t bytes = 0;
    // Both figures are in KiB: RssAnon 100 kB and VmSwap 20 kB give 120 * 1024 = 122880 bytes;
    // overflow at either step gives none.
    if (__builtin_add_overflow(*anonKiB, swapKiB, &sum) || __builtin_mul_overflow(sum, 1024u, &bytes))
        return std::nullopt;
    return bytes;
}

std::optional<std::uint64_t> parseStatmAnonymous(std::string_view text, std::uint64_t pageSize) {
    // "size resident shared text lib data dt", in pages.
    std::optional<std::uint64_t> figures[3];
    std::size_t pos = 0;
    for (auto& figure : figures) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        std::size_t end = pos;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        figure = wholeNumber<std::uint64_t>(text.substr(pos, end - pos));
        if (!figure) return std::nullopt;
        pos = end;
    }
    const std::uint64_t resident = *figures[1];
    const std::uint64_t shared = *figures[2];
    std::uint64_t bytes = 0;
    // Anonymous resident memory is resident minus shared pages: 500 and 200 with 4096-byte pages
    // give 300 * 4096 = 1228800 bytes. More shared than resident is refused rather than wrapped.
    if (shared > resident || __builtin_mul_overflow(resident - shared, pageSize, &bytes)) return std::nullopt;
    return bytes;
}

std::optional<std::uint32_t> parseStatusEffectiveUid(std::string_view text) {
    auto uids = statusValue(text, "Uid");
    if (!uids) return std::nullopt;
    // Real, effective, saved, file-system ids, separated by tabs.
    std::string_view rest = *uids;
    // Skips the real uid up to the separator after it, then takes the next figure: "1000 1001 1000
    // 1000" separated by tabs gives 1001.
    std::size_t sep = rest.find_first_of(" \t");
    if (sep == std::string_view::npos) return std::nullopt;
    rest = trimmed(rest.substr(sep));
    return wholeNumber<std::uint32_t>(rest.substr(0, rest.find_first_of(" \t")));
}

// Arguments in cmdline are separated by NUL bytes; a text without one is returned whole.
std::string_view firstArgument(std::string_view commandLine) { return commandLine.substr(0, commandLine.find('\0')); }

std::string withoutDeletedMark(std::string path) {
    constexpr std::string_view mark = " (deleted)";
    // The kernel appends this mark to the exe link of a program whose file was removed.
    if (path.ends_with(mark)) path.resize(path.size() - mark.size());
    return path;
}

ExecutableLink matchExecutable(std::string link, std::optional<FileId> running,
                               const std::function<std::optional<FileId>(const std::string&)>& fileAt) {
    // The link's text, as it stands, still names the running file.
    if (running && fileAt(link) == running) return {std::move(link), ExecutableMatch::atPath, running};
    std::string path = withoutDeletedMark(link);
    const bool marked = path.size() != link.size();
    // Removed and made anew as a link to the same file: still that file.
    if (marked && running && fileAt(path) == running) return {std::move(path), ExecutableMatch::atPath, running};
    // A marked path that now names another file is replaced; an unmarked one with no match is
    // elsewhere. Both keep the running identity.
    return {std::move(path), marked ? ExecutableMatch::replaced : ExecutableMatch::elsewhere, running};
}

// Opened once; when the root cannot be opened, every method below returns none or an empty list.
ProcFolder::ProcFolder(const std::string& root) : m_fd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

std::vector<std::int32_t> ProcFolder::pids() const {
    std::vector<std::int32_t> pids;
    if (!m_fd.valid()) return pids;
    // A descriptor of its own: a folder stream keeps its position in it.
    UniqueFd fd(::openat(m_fd.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return pids;
    const UniqueDir dir = openDir(fd);
    if (!dir) return pids;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;  // pids have no leading zero
        if (auto pid = wholeNumber<std::uint32_t>(entry->d_name); pid && *pid <= INT32_MAX)
            pids.push_back(static_cast<std::int32_t>(*pid));
    }
    // Listing order is not numeric, so the list is sorted.
    std::sort(pids.begin(), pids.end());
    return pids;
}

std::optional<std::string> ProcFolder::read(std::int32_t pid, std::string_view leaf, std::size_t maxBytes) const {
    if (!m_fd.valid() || pid < 0) return std::nullopt;
    // The entry is opened below the held folder, and a final link is not followed.
    const UniqueFd fd(::openat(m_fd.get(), entryPath(pid, leaf).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd.valid()) return std::nullopt;
    // stat, statm and status are made whole on the first read and fit in a
    // page, so a read that returns less than asked has the whole file: one
    // read instead of two (the second would only confirm the end).
    std::string text;
    char buffer[4096];
    while (text.size() < maxBytes) {
        const std::size_t want = std::min(sizeof buffer, maxBytes - text.size());
        const ssize_t n = ::read(fd.get(), buffer, want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        text.append(buffer, static_cast<std::size_t>(n));
        if (static_cast<std::size_t>(n) < want) break;
    }
    // Reading stops at maxBytes without error, so a longer file is cut there.
    return text;
}

std::optional<ProcStat> ProcFolder::stat(std::int32_t pid) const {
    auto text = read(pid, "stat");
    return text ? parseProcStat(*text) : std::nullopt;
}

std::optional<std::uint32_t> ProcFolder::owner(std::int32_t pid) const {
    if (!m_fd.valid() || pid < 0) return std::nullopt;
    struct stat entry {};
    // Takes the owner of the PID folder itself, without following it if it is a link.
    if (::fstatat(m_fd.get(), std::to_string(pid).c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return static_cast<std::uint32_t>(entry.st_uid);
}

std::optional<std::string> ProcFolder::executableLink(std::int32_t pid) const {
    if (!m_fd.valid() || pid < 0) return std::nullopt;
    char buffer[4096];
    const ssize_t n = ::readlinkat(m_fd.get(), entryPath(pid, "exe").c_str(), buffer, sizeof buffer);
    // readlinkat adds no NUL, so the count it returns is the length; an empty or failed read gives
    // none.
    if (n <= 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::optional<FileId> ProcFolder::executableFile(std::int32_t pid) const {
    if (!m_fd.valid() || pid < 0) return std::nullopt;
    // Follows the exe link to the running image, so this is its identity even when its path was
    // removed.
    return identityAt(m_fd.get(), entryPath(pid, "exe").c_str());
}

std::optional<FileId> ProcFolder::fileAt(const std::string& path) const {
    if (path.empty() || path.front() != '/') return std::nullopt;
    return identityAt(AT_FDCWD, path.c_str());
}

std::optional<ExecutableLink> ProcFolder::executable(std::int32_t pid) const {
    std::optional<std::string> link = executableLink(pid);
    if (!link || link->empty()) return std::nullopt;
    // The running image's identity is looked up once and handed in; the lambda resolves the paths
    // taken from the link text.
    return matchExecutable(std::move(*link), executableFile(pid),
                           [this](const std::string& path) { return fileAt(path); });
}

std::optional<std::string> ProcFolder::commandLine(std::int32_t pid) const {
    return read(pid, "cmdline", kCommandLineLimit);
}

std::optional<std::uint64_t> ProcFolder::footprint(std::int32_t pid) const {
    auto text = read(pid, "status");
    return text ? parseStatusFootprint(*text) : std::nullopt;
}

std::optional<std::uint64_t> ProcFolder::anonymousResident(std::int32_t pid, std::uint64_t pageSize) const {
    auto text = read(pid, "statm");
    return text ? parseStatmAnonymous(*text, pageSize) : std::nullopt;
}

std::optional<std::uint32_t> ProcFolder::effectiveUid(std::int32_t pid) const {
    auto text = read(pid, "status");
    return text ? parseStatusEffectiveUid(*text) : std::nullopt;
}

const ProcFolder& systemProc() {
    // Made on the first call and kept for the program's life; C++ guarantees that first
    // construction happens once, even across threads.
    static const ProcFolder proc("/proc");
    return proc;
}

std::optional<std::string> executablePath(std::int32_t pid) {
    std::optional<std::string> link = systemProc().executableLink(pid);
    if (!link || link->empty()) return std::nullopt;
    // Unlike executable, the link text here only loses its deletion mark and is not checked
    // against the running file.
    return withoutDeletedMark(std::move(*link));
}

std::optional<std::uint64_t> footprint(std::int32_t pid) { return systemProc().footprint(pid); }

std::optional<std::uint64_t> anonymousResident(std::int32_t pid) {
    // Asked once; a failed sysconf (-1) gives none on every call.
    static const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return std::nullopt;
    return systemProc().anonymousResident(pid, static_cast<std::uint64_t>(pageSize));
}

std::optional<ProcStat> procStat(std::int32_t pid) { return systemProc().stat(pid); }

std::optional<std::uint32_t> effectiveUid(std::int32_t pid) { return systemProc().effectiveUid(pid); }

}  // namespace harrowfen::platform
