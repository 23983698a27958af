#include "platform/FileStat.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace harrowfen::platform {

namespace {

FileType typeOf(mode_t mode) {
    if (S_ISREG(mode)) return FileType::regular;
    if (S_ISDIR(mode)) return FileType::directory;
    if (S_ISLNK(mode)) return FileType::symlink;
    return FileType::other;
}

}  // namespace

std::optional<FileStat> statAt(int dirFd, const char* name) {
    struct stat info{};
    if (::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    FileStat result;
    result.type = typeOf(info.st_mode);
    result.id = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    result.linkCount = static_cast<std::uint64_t>(info.st_nlink);
    result.logicalSize = static_cast<std::int64_t>(info.st_size);
    result.allocatedSize = static_cast<std::int64_t>(info.st_blocks) * 512;
    result.modified = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
    return result;
}

std::optional<FileStat> statNoFollow(const std::string& path) {
    if (path.empty()) return std::nullopt;
    return statAt(AT_FDCWD, path.c_str());
}

}  // namespace harrowfen::platform
