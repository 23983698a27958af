/*
 * Records what each listed path held and later compares the path's present state with that record.
 * locate reads the entry without following a final link and resolves only its parent folder. A
 * link in the last component is therefore seen as a link, while links in the folders above are
 * resolved. recordListedLocations stores one record per path. locationChange and entryChange find
 * a reason to leave a path alone by checking kindChange first, then contentChange.
 */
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
    // The root is a prefix of every absolute path; for any other folder the character after the
    // prefix must be "/", so "/h/pq" is not within "/h/p".
    if (folder == "/") return path.starts_with('/');
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

constexpr const char* kLeftAlone = " \u2014 left alone";

}  // namespace

std::string movedText() { return std::string("now leads to another place than when it was listed") + kLeftAlone; }

std::optional<ListedLocation> locate(const std::string& path) {
    const std::string_view trimmed = platform::withoutTrailingSlash(path);
    const std::size_t slash = trimmed.rfind('/');
    // A path without any slash gets no record.
    if (slash == std::string_view::npos) return std::nullopt;
    std::optional<platform::FileStat> stat = platform::statNoFollow(std::string(trimmed));
    if (!stat) return std::nullopt;
    // A slash at position 0 means the parent is the root: "/a" gives parent "/" and name "a".
    const std::string parent = platform::canonicalPath(slash == 0 ? "/" : std::string(trimmed.substr(0, slash)));
    if (parent.empty()) return std::nullopt;
    const std::string_view name = trimmed.substr(slash + 1);
    // The root parent becomes empty so that "/" and "a" join as "/a", not "//a".
    return ListedLocation{*stat, (parent == "/" ? "" : parent) + "/" + std::string(name)};
}

void recordListedLocations(const std::vector<CleanItem>& items, ListedLocations& into) {
    const auto record = [&into](const std::string& path) {
        if (std::optional<ListedLocation> location = locate(path))
            into.insert_or_assign(path, std::move(*location));
        else
            into.erase(path);
    };
    for (const CleanItem& item : items) {
        // Only items whose action kind is trash and that have a location are recorded.
        if (item.action.kind != CleanAction::Kind::trash || !item.url) continue;
        record(*item.url);
        // The copy of a duplicate set that stays is checked again before any other copy goes.
        if (item.keeperPath) record(*item.keeperPath);
    }
}

namespace {

// Another kind of file than was listed (than a file or folder, without a record).
std::optional<std::string> kindChange(const platform::FileStat& now, const ListedLocation* listed) {
    const platform::FileType type = now.type;
    // With a record the type must match exactly; without one, only a regular file or a folder
    // passes.
    if (listed ? type == listed->stat.type
               : type == platform::FileType::regular || type == platform::FileType::directory)
        return std::nullopt;
    return std::string("found ") + kindName(type) + " where " +
           (listed ? kindName(listed->stat.type) : "a file or folder") + " was" + kLeftAlone;
}

// A listed file replaced or changed.
std::optional<std::string> contentChange(const platform::FileStat& now, const ListedLocation* listed) {
    // Only regular files with a record are compared for content; folders and links pass once their
    // kind matches.
    if (listed && now.type == platform::FileType::regular && !platform::sameFileUnchanged(now, listed->stat))
        return std::string("changed since it was listed") + kLeftAlone;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> entryChange(const platform::FileStat& now, const ListedLocation* listed) {
    if (auto change = kindChange(now, listed)) return change;
    return contentChange(now, listed);
}

std::optional<std::string> locationChange(const std::string& path, const ListedLocation* listed,
                                          const std::string& home, const std::string& realHome) {
    // Equal lengths mean the path is the home folder itself, which isWithin accepts but which is
    // never removed.
    if (home.empty() || !isWithin(path, home) || path.size() == home.size())
        return std::string("not inside the home folder") + kLeftAlone;
    // Nothing at the path is no reason to leave it alone: the removal reports that case.
    if (!platform::statNoFollow(path)) return std::nullopt;
    const std::optional<ListedLocation> now = locate(path);
    if (!now) return std::string("its folder cannot be resolved") + kLeftAlone;

    if (auto change = kindChange(now->stat, listed)) return change;
    const bool inside = !realHome.empty() && isWithin(now->resolved, realHome);
    // With a record the resolved location must be unchanged; without one it must resolve inside
    // the real home. Leaving the real home is reported ahead of a plain move.
    if (listed ? now->resolved != listed->resolved : !inside) {
        if (!inside) return std::string("no longer inside the home folder") + kLeftAlone;
        return movedText();
    }
    return contentChange(now->stat, listed);
}

}  // namespace harrowfen
