#include "platform/AnchoredFolder.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/OpenBeneath.h"
#include "platform/PathText.h"

namespace harrowfen::platform {

// The prefix always ends in one "/": both "/data/" and "/data" give "/data/", while "/" stays "/".
// An empty path gives no descriptor.
AnchoredFolder::AnchoredFolder(const std::string& path)
    : m_fd(path.empty() ? -1 : ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
      m_prefix(std::string(withoutTrailingSlash(path)) + (withoutTrailingSlash(path) == "/" ? "" : "/")) {}

std::optional<std::string_view> AnchoredFolder::relativeOf(std::string_view path) const {
    // Strictly below: the folder's own path, equal to or shorter than the prefix, has no relative
    // form.
    if (!m_fd.valid() || path.size() <= m_prefix.size() || !path.starts_with(m_prefix)) return std::nullopt;
    return path.substr(m_prefix.size());
}

int AnchoredFolder::open(std::string_view path, int flags) const {
    const std::optional<std::string_view> relative = relativeOf(path);
    if (!relative) {
        errno = EXDEV;
        return -1;
    }
    return openBeneath(m_fd.get(), *relative, flags);
}

std::optional<AnchoredFolder::Entry> AnchoredFolder::entry(std::string_view path) const {
    const std::optional<std::string_view> relative = relativeOf(withoutTrailingSlash(path));
    if (!relative) {
        errno = EXDEV;
        return std::nullopt;
    }
    const std::size_t slash = relative->rfind('/');
    const std::string_view folder = slash == std::string_view::npos ? std::string_view() : relative->substr(0, slash);
    const std::string_view name = slash == std::string_view::npos ? *relative : relative->substr(slash + 1);
    // For example, "/data/a/b/" gives folder "a" and name "b"; a last part of "." or ".." is
    // refused with EINVAL.
    if (name.empty() || name == "." || name == "..") {
        errno = EINVAL;
        return std::nullopt;
    }
    UniqueFd folderFd(openBeneath(m_fd.get(), folder, O_PATH | O_DIRECTORY));
    if (!folderFd.valid()) return std::nullopt;
    return Entry{std::move(folderFd), std::string(name)};
}

}  // namespace harrowfen::platform
