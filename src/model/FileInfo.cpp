/*
 * Gathers facts about one path for scan items: allocated size, modification time, last-opened date
 * and download origins. Each function stands alone and reports failure as 0, none or an empty
 * list.
 */
#include "model/Util.h"
#include "platform/AllocatedSize.h"
#include "platform/FileStat.h"
#include "platform/RecentlyUsed.h"
#include "platform/TreeWalk.h"
#include "platform/Utf8.h"
#include "platform/Xattr.h"

namespace harrowfen::FileInfo {

std::int64_t allocatedSize(const std::string& path) {
    // An empty path gives 0 without asking the platform. Any other path goes to allocatedSizeAt
    // with platform::kWorkingFolder.
    return path.empty() ? 0 : platform::allocatedSizeAt(platform::kWorkingFolder, path);
}

std::optional<TimePoint> modified(const std::string& path) {
    const std::optional<platform::FileStat> info = platform::statNoFollow(path);
    if (!info) return std::nullopt;
    return info->modified;
}

std::optional<TimePoint> lastOpened(const std::string& path, const platform::RecentlyUsedList& list) {
    return list.dateOf(path);
}

std::vector<std::string> whereFrom(const std::string& path) {
    std::vector<std::string> origins;
    // The origin URL comes first, then the referrer. A missing attribute is skipped, so the result
    // holds zero, one or two entries in that order.
    for (const char* name : {"user.xdg.origin.url", "user.xdg.referrer.url"}) {
        std::optional<std::string> value = platform::readXattr(path, name);
        if (!value) continue;
        // Some writers store the terminating NUL with the text.
        while (!value->empty() && value->back() == '\0') value->pop_back();
        // A value made only of NULs ends up empty and is dropped. Anything else is made valid
        // UTF-8 before it is stored.
        if (!value->empty()) origins.push_back(platform::toValidUtf8(*value));
    }
    return origins;
}

}  // namespace harrowfen::FileInfo
