#pragma once
// Facts about a path that follow symbolic links, as a plain existence test
// does. The tree walker's own facts (FileStat) never follow them.

#include <string>
#include <vector>

namespace harrowfen::platform {

// Whether anything exists at `relative` below the folder `dirFd` (a final
// symbolic link is followed: a dangling link does not exist).
bool existsAt(int dirFd, const std::string& relative);

// Whether `path` names a folder, or a symbolic link to one.
bool isFolder(const std::string& path);

// The path with every symbolic link, "." and ".." resolved; empty when it
// cannot be resolved (nothing there, for example).
std::string canonicalPath(const std::string& path);

// The names in one folder (a symbolic link to a folder is followed), in listing order ("." and ".." left out); empty
// when the folder cannot be read.
std::vector<std::string> listFolder(const std::string& path);

}  // namespace harrowfen::platform
