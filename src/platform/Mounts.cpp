/*
 * Tells which mount a file lies on from one statx call that also asks for the mount id, and uses
 * that to find mount points inside a folder. mountAt and mountedFileOf are thin wrappers over one
 * helper that fills a MountKey and, when asked, the mode and owner. holdsMountPoint first compares
 * the folder with dirFd. Only when both share a mount does it walk the tree below, descending only
 * into folders on that mount and stopping at the first one that differs.
 */
#include "platform/Mounts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QByteArray>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/Log.h"
#include "platform/TreeWalk.h"

namespace harrowfen::platform {

namespace {

std::optional<MountedFile> mountedFileAt(int dirFd, const char* name, unsigned int mask) {
    struct statx info {};
    // An empty name adds AT_EMPTY_PATH so that dirFd itself is examined; AT_NO_AUTOMOUNT keeps the
    // call from triggering an automount.
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (name[0] == '\0' ? AT_EMPTY_PATH : 0);
    if (::statx(dirFd, name, flags, mask | STATX_MNT_ID, &info) != 0) return std::nullopt;
    MountedFile file;
    file.mount.device = makedev(info.stx_dev_major, info.stx_dev_minor);  // as st_dev has it
    // Left at 0 when the kernel does not fill it, so such keys differ by device alone.
    if (info.stx_mask & STATX_MNT_ID) file.mount.mountId = info.stx_mnt_id;
    file.mode = info.stx_mode;
    file.owner = info.stx_uid;
    return file;
}

}  // namespace

std::optional<MountKey> mountAt(int dirFd, const char* name) {
    const std::optional<MountedFile> file = mountedFileAt(dirFd, name, STATX_TYPE);
    if (!file) return std::nullopt;
    return file->mount;
}

std::optional<MountedFile> mountedFileOf(int fd) { return mountedFileAt(fd, "", STATX_TYPE | STATX_MODE | STATX_UID); }

bool holdsMountPoint(int dirFd, const char* name) {
    const std::optional<MountKey> home = mountAt(dirFd, "");
    const std::optional<MountKey> self = mountAt(dirFd, name);
    if (!home || !self) return false;
    // The folder is already on another mount, so no walk is needed.
    if (*self != *home) return true;
    bool found = false;
    const WalkResult walked = walkTree(dirFd, name, [&](const WalkEntry& entry) {
        if (entry.type() != FileType::directory) return WalkStep::skip;
        const std::optional<MountKey> key = mountAt(entry.parentFd(), entry.name().data());
        if (!key) {
            // Gone since it was listed is no failure.
            if (errno != ENOENT)
                qCDebug(logPlatform) << "cannot tell whether a file system is mounted at"
                                     << QByteArray::fromStdString(entry.path()) << ":" << std::strerror(errno);
            return WalkStep::skip;
        }
        if (*key == *home) return WalkStep::descend;
        found = true;
        return WalkStep::stop;
    });
    // What moved away meanwhile is no longer inside; what became unreadable
    // could not be looked into either way.
    if (walked == WalkResult::cutShort)
        qCDebug(logPlatform) << "looked for mount points in part of" << QByteArray(name) << "only";
    return found;
}

}  // namespace harrowfen::platform
