/*
 * Sums the allocated bytes of a file, or of the regular files in a tree walked with TreeWalk. The
 * walk stays on the starting folder's mount and counts each multiply linked file once.
 * measureAllocatedAt also reports whether anything could not be read, and allocatedSizeAt keeps
 * only the bytes.
 */
#include "platform/AllocatedSize.h"

#include <cerrno>
#include <unordered_set>

#include <QByteArray>

#include "platform/FileStat.h"
#include "platform/Log.h"
#include "platform/Mounts.h"
#include "platform/TextParts.h"
#include "platform/TreeWalk.h"

namespace harrowfen::platform {

AllocatedMeasure measureAllocatedAt(int dirFd, const std::string& name) {
    const std::optional<FileStat> self = statAt(dirFd, name.c_str());
    // errno is read right after the failed stat. ENOENT means nothing is there, giving 0 and
    // whole; any other error gives 0 and not whole.
    if (!self) return {0, errno == ENOENT};
    if (self->type != FileType::directory) return {self->allocatedSize, true};
    const std::optional<MountKey> mount = mountAt(dirFd, name.c_str());
    if (!mount) return {0, false};

    AllocatedMeasure measure;
    // Only files with more than one name can be met twice.
    std::unordered_set<FileId, FileIdHash> linked;
    std::size_t unreadable = 0;
    const WalkResult walked =
        walkTreeCounting(dirFd, name.empty() ? std::string(".") : name, unreadable, [&](const WalkEntry& entry) {
            if (entry.type() == FileType::directory) {
                // What another file system mounted inside holds is not this folder's.
                const std::optional<MountKey> inner = mountAt(entry.parentFd(), entry.name().data());
                // With the same mount key the walk descends; with another mount it skips and logs.
                // mountAt failing for any reason but ENOENT leaves the measure not whole.
                if (inner && *inner == *mount) return WalkStep::descend;
                if (inner)
                    qCDebug(logPlatform) << "not measured, another file system is mounted at"
                                         << QByteArray::fromStdString(entry.path());
                else if (errno != ENOENT)
                    measure.whole = false;
                return WalkStep::skip;
            }
            if (entry.type() == FileType::unknown) {
                // Its type could not be told: a folder that lets its entries be
                // listed but not looked at (unless the entry just went).
                if (errno != ENOENT) measure.whole = false;
                return WalkStep::skip;
            }
            if (entry.type() != FileType::regular) return WalkStep::skip;
            const FileStat* info = entry.stat();
            if (!info) {
                if (errno != ENOENT) measure.whole = false;
                return WalkStep::skip;
            }
            // Checked again on the stat itself: the entry may have changed type since it was
            // listed, and a file on another device is left out.
            if (info->type != FileType::regular || info->id.device != mount->device) return WalkStep::skip;
            // insert fails on the second meeting of the same file id, so a file with several names
            // adds its size once.
            if (info->linkCount > 1 && !linked.insert(info->id).second) return WalkStep::skip;
            measure.bytes = saturatingAdd(measure.bytes, info->allocatedSize);
            return WalkStep::skip;
        });
    if (walked == WalkResult::rootUnreadable || unreadable > 0) measure.whole = false;
    return measure;
}

std::int64_t allocatedSizeAt(int dirFd, const std::string& name) { return measureAllocatedAt(dirFd, name).bytes; }

}  // namespace harrowfen::platform
