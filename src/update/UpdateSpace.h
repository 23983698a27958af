#pragma once
// Room for an update download. An archive is written into the cache folder
// only when that folder's file system has room for all of it and a margin
// besides, so that a download never fills the disk the user is trying to
// keep free.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace harrowfen {

// Left free on the cache folder's file system after a whole download.
inline constexpr std::int64_t kUpdateSpaceMargin = 100'000'000;

// Bytes that can still be written in `folder`'s file system; none when unknown.
using FreeSpaceReader = std::function<std::optional<std::int64_t>(const std::string& folder)>;
// statvfs of the folder (f_bavail x f_frsize).
std::optional<std::int64_t> freeSpaceIn(const std::string& folder);

// Why a download of `length` bytes must not start when `available` bytes are
// free; none when it fits with the margin, or when the free space is unknown
// (the download's own length bound still holds then). Pure.
std::optional<QString> downloadSpaceRefusal(std::int64_t length, std::optional<std::int64_t> available);

}  // namespace harrowfen
