#pragma once
// The entries directly inside one folder, as full paths.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harrowfen {

// Every entry directly inside `folder` (hidden entries and plain files too),
// in the file system's order, each as `folder` + "/" + name. None when the
// folder cannot be listed (missing, not a folder, a symbolic link, unreadable).
std::optional<std::vector<std::string>> folderEntries(const std::string& folder);

// `folder` + "/" + `relative`, without doubling the separator after "/".
std::string joinPath(std::string_view folder, std::string_view relative);

}  // namespace harrowfen
