#pragma once
// Which mounted file system a file lies on, so that measuring and deleting a
// tree can stay on the tree's own (as du -x and rm --one-file-system do).
// A bind mount of a folder of the same disk has the same device number, so
// the mount's id decides where the kernel reports one (statx STATX_MNT_ID);
// the device number decides where it does not.

#include <cstdint>
#include <optional>

namespace harrowfen::platform {

struct MountKey {
    std::uint64_t device = 0;   // as st_dev (FileId::device) gives it
    std::uint64_t mountId = 0;  // 0 when the kernel does not report it
    bool operator==(const MountKey&) const = default;
};

// The mount of `name` below the folder `dirFd` (a final symbolic link is not
// followed; an empty name: `dirFd` itself). None when it cannot be examined.
std::optional<MountKey> mountAt(int dirFd, const char* name);

// The mount, mode and owner of the open file `fd`, from one call.
struct MountedFile {
    MountKey mount;
    std::uint32_t mode = 0;   // as st_mode
    std::uint32_t owner = 0;  // as st_uid
};
std::optional<MountedFile> mountedFileOf(int fd);

// Whether the folder `name` below `dirFd` is itself on another mount than
// `dirFd`, or holds a folder on another mount anywhere below it. A folder
// that cannot be read is passed over; a file that is not a folder holds none.
bool holdsMountPoint(int dirFd, const char* name);

}  // namespace harrowfen::platform
