#pragma once
// What one lstat-style call tells about a file, in plain types, so headers that
// use it need no <sys/stat.h>.

#include <chrono>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

struct timespec;

namespace harrowfen::platform {

// The identity of a file: equal for every hard link to it.
struct FileId {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    auto operator<=>(const FileId&) const = default;
};

struct FileIdHash {
    std::size_t operator()(const FileId& id) const noexcept {
        return std::hash<std::uint64_t>{}(id.inode * 0x9E3779B97F4A7C15ull ^ id.device);
    }
};

enum class FileType : std::uint8_t { unknown, regular, directory, symlink, other };

struct FileStat {
    FileType type = FileType::unknown;
    FileId id;
    std::uint64_t linkCount = 0;
    std::int64_t logicalSize = 0;                    // st_size: the bytes a reader sees
    std::int64_t allocatedSize = 0;                  // st_blocks * 512: the bytes the disk holds
    std::chrono::system_clock::time_point modified;  // content modification (st_mtim)
    // Status change (st_ctim): moves with every write and every change of the
    // modification time, so a file rewritten with its old date put back shows here.
    std::chrono::system_clock::time_point changed;
};

// Whether two descriptions are of the same file with the same content as far
// as its metadata tells: identity, length, modification and change time.
bool sameFileUnchanged(const FileStat& a, const FileStat& b);

// A file date as a time point. The clock counts nanoseconds in 64 bits (about
// 1678 to 2261) while anyone may date a file in the year 3000: such dates are
// held at the clock's ends instead of overflowing. Every conversion of a
// file's timespec goes through this one.
std::chrono::system_clock::time_point timePointOf(const timespec& time);

// fstatat(dirFd, name, AT_SYMLINK_NOFOLLOW): a final symbolic link is described,
// not followed; an empty name describes `dirFd` itself. None when the call fails. `dirFd` may be AT_FDCWD (-100).
std::optional<FileStat> statAt(int dirFd, const char* name);
// fstat of an open descriptor.
std::optional<FileStat> statOf(int fd);
// The same for a whole path.
std::optional<FileStat> statNoFollow(const std::string& path);

}  // namespace harrowfen::platform
