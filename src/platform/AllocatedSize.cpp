#include "platform/AllocatedSize.h"

#include <unordered_set>

#include <QByteArray>

#include "platform/FileStat.h"
#include "platform/Log.h"
#include "platform/Mounts.h"
#include "platform/TextParts.h"
#include "platform/TreeWalk.h"

namespace harrowfen::platform {

std::optional<std::int64_t> wholeAllocatedSizeAt(int dirFd, const std::string& name) {
    const std::optional<FileStat> self = statAt(dirFd, name.c_str());
    if (!self) return 0;
    if (self->type != FileType::directory) return self->allocatedSize;
    const std::optional<MountKey> mount = mountAt(dirFd, name.c_str());
    if (!mount) return 0;

    std::int64_t sum = 0;
    // Only files with more than one name can be met twice.
    std::unordered_set<FileId, FileIdHash> linked;
    const WalkResult walked = walkTree(dirFd, name.empty() ? std::string(".") : name, [&](const WalkEntry& entry) {
        if (entry.type() == FileType::directory) {
            // What another file system mounted inside holds is not this folder's.
            const std::optional<MountKey> inner = mountAt(entry.parentFd(), entry.name().data());
            if (inner && *inner == *mount) return WalkStep::descend;
            if (inner)
                qCDebug(logPlatform) << "not measured, another file system is mounted at"
                                     << QByteArray::fromStdString(entry.path());
            return WalkStep::skip;
        }
        if (entry.type() != FileType::regular) return WalkStep::skip;
        const FileStat* info = entry.stat();
        if (!info || info->type != FileType::regular || info->id.device != mount->device) return WalkStep::skip;
        if (info->linkCount > 1 && !linked.insert(info->id).second) return WalkStep::skip;
        sum = saturatingAdd(sum, info->allocatedSize);
        return WalkStep::skip;
    });
    if (walked == WalkResult::cutShort) return std::nullopt;
    return sum;
}

std::int64_t allocatedSizeAt(int dirFd, const std::string& name) {
    const std::optional<std::int64_t> size = wholeAllocatedSizeAt(dirFd, name);
    if (!size) qCInfo(logPlatform) << "not measured, its walk was cut short:" << QByteArray::fromStdString(name);
    return size.value_or(0);
}

}  // namespace harrowfen::platform
