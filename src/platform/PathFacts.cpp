/*
 * Wraps plain POSIX calls that follow symbolic links: faccessat for existence, stat for folders
 * and realpath for the canonical form. Each answers false or empty on failure. listFolder
 * canonicalizes first and then walks only one level, collecting entry names.
 */
#include "platform/PathFacts.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/TreeWalk.h"

namespace harrowfen::platform {

bool existsAt(int dirFd, const std::string& relative) {
    return !relative.empty() && ::faccessat(dirFd, relative.c_str(), F_OK, 0) == 0;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string canonicalPath(const std::string& path) {
    if (path.empty()) return {};
    // realpath with a null buffer allocates the result; the unique_ptr frees it with std::free.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : std::string();
}

std::vector<std::string> listFolder(const std::string& path) {
    std::vector<std::string> names;
    // A folder reached through a symbolic link is listed too.
    walkTree(canonicalPath(path), [&names](const WalkEntry& entry) {
        names.emplace_back(entry.name());
        return WalkStep::skip;
    });
    return names;
}

}  // namespace harrowfen::platform
