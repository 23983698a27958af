#include "state/ListedLocations.h"

#include "platform/PathFacts.h"
#include "platform/PathText.h"

namespace harrowfen {

namespace {

const char* kindName(platform::FileType type) {
    switch (type) {
        case platform::FileType::regular:
            return "a file";
        case platform::FileType::directory:
            return "a folder";
        case platform::FileType::symlink:
            return "a symbolic link";
        case platform::FileType::other:
            return "a special file";
        case platform::FileType::unknown:
            break;
    }
    return "something unknown";
}

// `path` equals `folder` or lies below it, at a "/" boundary.
bool isWithin(std::string_view path, std::string_view folder) {
    if (folder == "/") return path.starts_with('/');
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

constexpr const char* kLeftAlone = " \u2014 left alone";

}  // namespace

std::optional<ListedLocation> locate(const std::string& path) {
    const std::string_view trimmed = platform::withoutTrailingSlash(path);
    const std::size_t slash = trimmed.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::optional<platform::FileStat> stat = platform::statNoFollow(std::string(trimmed));
    if (!stat) return std::nullopt;
    const std::string parent = platform::canonicalPath(slash == 0 ? "/" : std::string(trimmed.substr(0, slash)));
    if (parent.empty()) return std::nullopt;
    const std::string_view name = trimmed.substr(slash + 1);
    return ListedLocation{*stat, (parent == "/" ? "" : parent) + "/" + std::string(name)};
}

void recordListedLocations(const std::vector<CleanItem>& items, ListedLocations& into) {
    for (const CleanItem& item : items) {
        if (item.action.kind != CleanAction::Kind::trash || !item.url) continue;
        if (std::optional<ListedLocation> location = locate(*item.url))
            into.insert_or_assign(*item.url, std::move(*location));
        else
            into.erase(*item.url);
    }
}

std::optional<std::string> locationChange(const std::string& path, const ListedLocation* listed,
                                          const std::string& home, const std::string& realHome) {
    if (home.empty() || !isWithin(path, home) || path.size() == home.size())
        return std::string("not inside the home folder") + kLeftAlone;
    if (!platform::statNoFollow(path)) return std::nullopt;
    const std::optional<ListedLocation> now = locate(path);
    if (!now) return std::string("its folder cannot be resolved") + kLeftAlone;

    const platform::FileType type = now->stat.type;
    if (listed ? type != listed->stat.type
               : type != platform::FileType::regular && type != platform::FileType::directory) {
        return std::string("found ") + kindName(type) + " where " +
               (listed ? kindName(listed->stat.type) : "a file or folder") + " was" + kLeftAlone;
    }
    const bool inside = !realHome.empty() && isWithin(now->resolved, realHome);
    if (listed ? now->resolved != listed->resolved : !inside) {
        if (!inside) return std::string("no longer inside the home folder") + kLeftAlone;
        return std::string("now leads to another place than when it was listed") + kLeftAlone;
    }
    if (listed && type == platform::FileType::regular &&
        (now->stat.id != listed->stat.id || now->stat.logicalSize != listed->stat.logicalSize ||
         now->stat.modified != listed->stat.modified)) {
        return std::string("changed since it was listed") + kLeftAlone;
    }
    return std::nullopt;
}

}  // namespace harrowfen
