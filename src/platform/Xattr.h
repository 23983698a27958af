#pragma once
#include <cstddef>
#include <optional>
#include <string>

namespace harrowfen::platform {

inline constexpr std::size_t defaultXattrLimit = 64 * 1024;

// The value of the extended attribute `name` of the file at `path` (a final
// symbolic link is followed, like getxattr), as raw bytes; none when absent,
// unreadable, empty or longer than `maxBytes`.
std::optional<std::string> readXattr(const std::string& path, const char* name,
                                     std::size_t maxBytes = defaultXattrLimit);

}  // namespace harrowfen::platform
