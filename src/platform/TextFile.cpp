/*
 * Reads a whole file in 8 KiB chunks until read returns zero, since pseudo-files report no useful
 * size; a read error other than EINTR, or content past maxBytes, yields none rather than partial
 * text.
 */
#include "platform/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include "platform/UniqueFd.h"

namespace harrowfen::platform {

std::optional<std::string> readTextFile(const std::string& path, std::size_t maxBytes, bool followFinalLink) {
    if (path.empty()) return std::nullopt;
    const UniqueFd fd(
        ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (followFinalLink ? 0 : O_NOFOLLOW)));
    if (!fd.valid()) return std::nullopt;
    std::string text;
    char buffer[8192];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        if (n == 0) break;
        // Checked before appending: with maxBytes 10000 and 8192 bytes held, a further read of
        // more than 1808 bytes fails.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes) {
            ok = false;
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    if (!ok) return std::nullopt;
    return text;
}

}  // namespace harrowfen::platform
