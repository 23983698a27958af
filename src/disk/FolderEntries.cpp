#include "disk/FolderEntries.h"

#include "platform/TreeWalk.h"

namespace harrowfen {

std::optional<std::vector<std::string>> folderEntries(const std::string& folder) {
    std::vector<std::string> entries;
    const auto result = platform::walkTree(folder, [&](const platform::WalkEntry& entry) {
        entries.push_back(entry.path());
        return platform::WalkStep::skip;
    });
    if (result == platform::WalkResult::rootUnreadable) return std::nullopt;
    return entries;
}

std::string joinPath(std::string_view folder, std::string_view relative) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    path += relative;
    return path;
}

}  // namespace harrowfen
