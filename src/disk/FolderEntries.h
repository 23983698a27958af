#pragma once
// The entries directly inside one folder, as full paths.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harrowfen {

// Every entry directly inside the folder `relative` below `home` (hidden
// entries and plain files too), in the file system's order, each as `home` +
// "/" + `relative` + "/" + name. The folder is reached without following a
// symbolic link anywhere below the home folder. None when it cannot be listed
// (missing, not a folder, reached through a link, unreadable).
std::optional<std::vector<std::string>> folderEntries(const std::string& home, std::string_view relative);

// `folder` + "/" + `relative`, without doubling the separator after "/".
std::string joinPath(std::string_view folder, std::string_view relative);

}  // namespace harrowfen
