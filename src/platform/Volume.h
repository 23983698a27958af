#pragma once
// Capacity of the file system that holds a path (statvfs).

#include <cstdint>
#include <optional>
#include <string>

namespace harrowfen::platform {

struct VolumeCapacity {
    std::int64_t total = 0;      // f_blocks x f_frsize
    std::int64_t available = 0;  // f_bavail x f_frsize: what an unprivileged user can still write
    bool operator==(const VolumeCapacity&) const = default;
};

// Pure: block counts times the fragment size, each saturating at INT64_MAX.
VolumeCapacity volumeCapacityFromBlocks(std::uint64_t blocks, std::uint64_t availableBlocks,
                                        std::uint64_t fragmentSize);

// statvfs of `path`; none when the call fails.
std::optional<VolumeCapacity> volumeCapacity(const std::string& path);

}  // namespace harrowfen::platform
