#include "platform/Xattr.h"

#include <sys/xattr.h>

namespace harrowfen::platform {

std::optional<std::string> readXattr(const std::string& path, const char* name, std::size_t maxBytes) {
    if (path.empty() || !name) return std::nullopt;
    // One call into a buffer of the limit: a larger value fails with ERANGE.
    std::string value(maxBytes, '\0');
    const ssize_t n = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (n <= 0) return std::nullopt;
    value.resize(static_cast<std::size_t>(n));
    return value;
}

}  // namespace harrowfen::platform
