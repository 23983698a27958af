/*
 * Turns statvfs block counts into byte totals, keeping the arithmetic in a pure function apart
 * from the system call.
 */
#include "platform/Volume.h"

#include <sys/statvfs.h>

#include <limits>

namespace harrowfen::platform {

namespace {

std::int64_t saturatingProduct(std::uint64_t count, std::uint64_t size) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    // Dividing instead of multiplying avoids uint64 overflow: with size 4096, any count above
    // INT64_MAX / 4096 returns INT64_MAX. A zero size gives 0.
    if (size != 0 && count > kMax / size) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(count * size);
}

}  // namespace

VolumeCapacity volumeCapacityFromBlocks(std::uint64_t blocks, std::uint64_t availableBlocks,
                                        std::uint64_t fragmentSize) {
    return {saturatingProduct(blocks, fragmentSize), saturatingProduct(availableBlocks, fragmentSize)};
}

std::optional<VolumeCapacity> volumeCapacity(const std::string& path) {
    if (path.empty()) return std::nullopt;
    struct statvfs info {};
    if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
    // statvfs counts f_blocks and f_bavail in units of f_frsize, not f_bsize.
    return volumeCapacityFromBlocks(info.f_blocks, info.f_bavail, info.f_frsize);
}

}  // namespace harrowfen::platform
