#pragma once
// The freedesktop recently-used list (recently-used.xbel): when each listed
// file was last used.

#include <chrono>
#include <mutex>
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

// `dataHome`/recently-used.xbel; empty when `dataHome` is empty.
std::string recentlyUsedListPath(const std::string& dataHome);

// One reading of the list at a path: the file is read and parsed the first
// time a date is asked for, and never again, whatever happens to it later
// (a list rewritten every few milliseconds costs one read). One object serves
// one scan. Thread-safe.
class RecentlyUsedList {
public:
    explicit RecentlyUsedList(std::string listPath);

    // The last-used date of `path`; none when the list is unreadable or does
    // not hold the path.
    std::optional<std::chrono::system_clock::time_point> dateOf(const std::string& path) const;

private:
    const std::string m_listPath;
    mutable std::once_flag m_once;
    mutable RecentlyUsedDates m_dates;
};

}  // namespace harrowfen::platform
