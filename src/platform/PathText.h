#pragma once
// Pure text operations on paths; nothing here touches the file system.

#include <string_view>

namespace harrowfen::platform {

// The text after the last "/" ("/a/b" gives "b"), trailing "/"s ignored
// ("/a/b/" gives "b"); "/" stays "/", a text without "/" is returned whole.
// A view into `path`.
std::string_view lastPathComponent(std::string_view path);

// `path` without trailing "/"s ("/a/b/" gives "/a/b"); "/" stays "/".
// A view into `path`.
std::string_view withoutTrailingSlash(std::string_view path);

}  // namespace harrowfen::platform
