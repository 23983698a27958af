#pragma once
// Pure text operations on paths; nothing here touches the file system.

#include <string>
#include <string_view>

namespace harrowfen::platform {

// The text after the last "/" ("/a/b" gives "b"), trailing "/"s ignored
// ("/a/b/" gives "b"); "/" stays "/", a text without "/" is returned whole.
// A view into `path`.
std::string_view lastPathComponent(std::string_view path);

// `path` without trailing "/"s ("/a/b/" gives "/a/b"); "/" stays "/".
// A view into `path`.
std::string_view withoutTrailingSlash(std::string_view path);

// The path as it stands in a trash info file's Path= and in a file URL:
// every byte outside [A-Za-z0-9-._~/] written as %XX.
std::string percentEncodePath(const std::string& path);

}  // namespace harrowfen::platform
