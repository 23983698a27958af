/*
 * Turns stat results into FileStat values. statAt, statOf and statNoFollow each make one fstatat
 * or fstat call and hand the filled struct stat to fromStat. fromStat maps the mode to a FileType,
 * pairs device and inode into the identity, and converts both file times through timePointOf.
 * sameFileUnchanged compares two such snapshots to tell whether a file moved or changed between
 * them.
 */
#include "platform/FileStat.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace harrowfen::platform {

namespace {

FileType typeOf(mode_t mode) {
    if (S_ISREG(mode)) return FileType::regular;
    if (S_ISDIR(mode)) return FileType::directory;
    // Only a call that does not follow a final link, as statAt makes, can report a symbolic link
    // here.
    if (S_ISLNK(mode)) return FileType::symlink;
    return FileType::other;
}

FileStat fromStat(const struct stat& info) {
    FileStat result;
    result.type = typeOf(info.st_mode);
    result.id = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    result.linkCount = static_cast<std::uint64_t>(info.st_nlink);
    result.logicalSize = static_cast<std::int64_t>(info.st_size);
    // st_blocks counts 512-byte units whatever the file system's block size, so 8 blocks give 4096
    // bytes; a sparse file can come out below logicalSize.
    result.allocatedSize = static_cast<std::int64_t>(info.st_blocks) * 512;
    result.modified = timePointOf(info.st_mtim);
    result.changed = timePointOf(info.st_ctim);
    return result;
}

}  // namespace

// Type, identity, length and both times are compared; linkCount and allocatedSize play no part.
bool sameFileUnchanged(const FileStat& a, const FileStat& b) {
    return a.type == b.type && a.id == b.id && a.logicalSize == b.logicalSize && a.modified == b.modified &&
           a.changed == b.changed;
}

std::chrono::system_clock::time_point timePointOf(const timespec& time) {
    using Clock = std::chrono::system_clock;
    using std::chrono::seconds;
    constexpr seconds kLatest = std::chrono::duration_cast<seconds>(Clock::time_point::max().time_since_epoch());
    constexpr seconds kEarliest = std::chrono::duration_cast<seconds>(Clock::time_point::min().time_since_epoch());
    // Whole seconds are checked against the clock's ends before the nanoseconds are added, so the
    // sum is converted only strictly inside the range. A date in the year 3000 yields max() rather
    // than overflowing.
    const seconds whole(time.tv_sec);
    if (whole >= kLatest) return Clock::time_point::max();
    if (whole <= kEarliest) return Clock::time_point::min();
    return Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(whole + std::chrono::nanoseconds(time.tv_nsec)));
}

std::optional<FileStat> statAt(int dirFd, const char* name) {
    struct stat info {};
    // AT_EMPTY_PATH is added only for an empty name, so "" describes dirFd itself, while
    // AT_SYMLINK_NOFOLLOW keeps a final link from being followed.
    if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW | (name[0] == '\0' ? AT_EMPTY_PATH : 0)) != 0)
        return std::nullopt;
    return fromStat(info);
}

std::optional<FileStat> statOf(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return std::nullopt;
    return fromStat(info);
}

std::optional<FileStat> statNoFollow(const std::string& path) {
    // An empty path is refused here; passed on, it would describe the working folder through
    // AT_EMPTY_PATH.
    if (path.empty()) return std::nullopt;
    return statAt(AT_FDCWD, path.c_str());
}

}  // namespace harrowfen::platform
