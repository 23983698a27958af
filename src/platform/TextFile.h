#pragma once
// Reading small text files such as those under /proc, whose size stat cannot tell.

#include <cstddef>
#include <optional>
#include <string>

namespace harrowfen::platform {

// The whole content of the file at `path`, read to its end (regular files and
// kernel pseudo-files alike), opened without blocking and, unless
// `followFinalLink`, without following a final symbolic link; none when it
// cannot be opened or read, is a folder, or is longer than `maxBytes`.
std::optional<std::string> readTextFile(const std::string& path, std::size_t maxBytes = 1u << 20,
                                        bool followFinalLink = false);

}  // namespace harrowfen::platform
