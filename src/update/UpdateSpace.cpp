/*
 * Decides whether an update download fits on the cache folder's file system, reading free space
 * through the platform's volume query and requiring the archive length plus a fixed margin.
 */
#include "update/UpdateSpace.h"

#include <limits>

#include "platform/Volume.h"

namespace harrowfen {

namespace {

constexpr std::int64_t kBytesPerMB = 1'000'000;

std::int64_t wholeMegabytesUp(std::int64_t bytes) { return bytes / kBytesPerMB + (bytes % kBytesPerMB != 0); }

}  // namespace

std::optional<std::int64_t> freeSpaceIn(const std::string& folder) {
    const auto capacity = platform::volumeCapacity(folder);
    if (!capacity) return std::nullopt;
    return capacity->available;
}

std::optional<QString> downloadSpaceRefusal(std::int64_t length, std::optional<std::int64_t> available) {
    if (!available) return std::nullopt;
    // This saturates instead of overflowing: a length within the margin of the int64 maximum needs
    // the maximum.
    const std::int64_t needed = length > std::numeric_limits<std::int64_t>::max() - kUpdateSpaceMargin
                                    ? std::numeric_limits<std::int64_t>::max()
                                    : length + kUpdateSpaceMargin;
    if (*available >= needed) return std::nullopt;
    // Needed space rounds up and free space rounds down, so 150000001 bytes needed shows 151 MB
    // and 149999999 bytes free shows 149 MB.
    return QStringLiteral("There is not enough free space to download the update: it needs %1 MB, %2 MB are free.")
        .arg(wholeMegabytesUp(needed))
        .arg(*available / kBytesPerMB);
}

}  // namespace harrowfen
