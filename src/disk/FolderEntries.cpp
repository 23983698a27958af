/*
 * Lists one folder's entries by opening the home folder, then opening `relative` beneath it
 * through openBeneath, and walking that folder one level deep. joinPath builds each listed path.
 */
#include "disk/FolderEntries.h"

#include <fcntl.h>

#include "platform/OpenBeneath.h"
#include "platform/TreeWalk.h"
#include "platform/UniqueFd.h"

namespace harrowfen {

std::optional<std::vector<std::string>> folderEntries(const std::string& home, std::string_view relative) {
    const platform::UniqueFd homeFd(::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (homeFd.get() < 0) return std::nullopt;
    const platform::UniqueFd folderFd(platform::openBeneath(homeFd.get(), relative, O_RDONLY | O_DIRECTORY));
    if (folderFd.get() < 0) return std::nullopt;
    const std::string folder = joinPath(home, relative);
    std::vector<std::string> entries;
    const auto result = platform::walkTree(folderFd.get(), ".", [&](const platform::WalkEntry& entry) {
        // Returning skip keeps the walk from descending, so only direct entries are collected.
        entries.push_back(joinPath(folder, entry.name()));
        return platform::WalkStep::skip;
    });
    // Only an unreadable folder gives none; any other walk result returns whatever was collected.
    if (result == platform::WalkResult::rootUnreadable) return std::nullopt;
    return entries;
}

std::string joinPath(std::string_view folder, std::string_view relative) {
    std::string path(folder);
    // An empty folder also gets the separator: joinPath("", "x") gives "/x", while "/home/a/" with
    // "x" gives "/home/a/x".
    if (path.empty() || path.back() != '/') path += '/';
    path += relative;
    return path;
}

}  // namespace harrowfen
