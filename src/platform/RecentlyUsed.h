#pragma once
// The freedesktop recently-used list (recently-used.xbel): when each listed
// file was last used.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace harrowfen::platform {

using RecentlyUsedDates = std::unordered_map<std::string, std::chrono::system_clock::time_point>;

// Pure: each <bookmark> whose href is a local file URI ("file:///…" or
// "file://localhost/…"), decoded to the path's raw bytes, with its "visited"
// date, else its "modified" date; a bookmark with neither is left out; a path
// listed twice keeps its later date. Malformed XML: what was read before the
// fault.
RecentlyUsedDates parseRecentlyUsed(std::string_view xml);

// Percent-decoded path bytes of a local file URI; none for anything else.
std::optional<std::string> pathOfFileUri(std::string_view uri);

// $XDG_DATA_HOME/recently-used.xbel when XDG_DATA_HOME is absolute, else
// `home`/.local/share/recently-used.xbel; empty when neither is known.
std::string recentlyUsedListPath(const std::string& home);

// The last-used date of `path` in the list at `listPath`. The list is parsed
// once per change of that file (its inode, size and modification time) and
// kept; thread-safe. None when the list is unreadable or does not hold the path.
std::optional<std::chrono::system_clock::time_point> recentlyUsedDate(const std::string& listPath,
                                                                      const std::string& path);

}  // namespace harrowfen::platform
