#pragma once
// A folder held open by its descriptor, below which paths are reached
// without following any symbolic link (openBeneath). What was checked through
// it and what is then done through it act on the same files, whatever
// happens to the paths meanwhile.

#include <optional>
#include <string>
#include <string_view>

#include "platform/UniqueFd.h"

namespace harrowfen::platform {

class AnchoredFolder {
public:
    // Opens `path` (links in the folder's own path are followed, as they are
    // for any path); not valid when it cannot be opened.
    explicit AnchoredFolder(const std::string& path);

    bool valid() const { return m_fd.valid(); }
    int fd() const { return m_fd.get(); }

    // `path` relative to the folder when it lies strictly below it.
    std::optional<std::string_view> relativeOf(std::string_view path) const;

    // openBeneath of `path` (absolute, below the folder) with `flags`: the
    // descriptor, or -1 with errno set (EXDEV when `path` is not below it).
    int open(std::string_view path, int flags) const;

    // An entry below the folder: the folder that holds it (O_PATH) and its name.
    struct Entry {
        UniqueFd folder;
        std::string name;
    };
    // None with errno set when the folders on the way cannot be reached
    // without a link (ELOOP, EXDEV, ENOTDIR) or are gone (ENOENT). Whether the
    // entry itself is there is left to the caller.
    std::optional<Entry> entry(std::string_view path) const;

private:
    UniqueFd m_fd;
    std::string m_prefix;  // the folder's path followed by "/"
};

}  // namespace harrowfen::platform
