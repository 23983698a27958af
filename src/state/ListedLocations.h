#pragma once
// What an item's location held when the item was listed, so that a clean can
// tell when the path has since come to mean something else and leave it alone.

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Models.h"
#include "platform/FileStat.h"

namespace harrowfen {

struct ListedLocation {
    platform::FileStat stat;  // the location itself; a final symbolic link is not followed
    std::string resolved;     // the parent folder with every link resolved, "/", the last component
};

// Keyed by the location's path as the item names it.
using ListedLocations = std::unordered_map<std::string, ListedLocation>;

// The location at `path` now; none when nothing is there or its folder cannot be resolved.
std::optional<ListedLocation> locate(const std::string& path);

// Records the location of every item of `items` whose action removes a path
// (a move to the Trash or a deletion), and of the copy that stays of every
// duplicate among them (its keeperPath). Blocks on the file system: a few system
// calls per item.
void recordListedLocations(const std::vector<CleanItem>& items, ListedLocations& into);

// Why the location at `path` must be left alone: it is not below `home`, it
// now leads outside the home folder or to another place than when it was
// listed, it holds another kind of file (a folder where a file was, a link
// where a folder was), or a listed file has been replaced or changed. None
// when it may be removed, and when nothing is there (the removal reports
// that). A listed file counts as changed when its identity, length,
// modification or change time differ (platform::sameFileUnchanged). Without a record (`listed` none) the location must
// be a file or folder inside the home folder. `realHome` is `home` with every link resolved (platform::canonicalPath),
// worked out once for many calls.
std::optional<std::string> locationChange(const std::string& path, const ListedLocation* listed,
                                          const std::string& home, const std::string& realHome);

// The part of locationChange that looks at the entry alone, as `now`
// describes it (reached through the descriptor of its folder at the moment of
// removal): another kind of file, or a listed file replaced or changed.
std::optional<std::string> entryChange(const platform::FileStat& now, const ListedLocation* listed);

// "now leads to another place than when it was listed — left alone": also
// for a location whose folders can no longer be reached without a link.
std::string movedText();

}  // namespace harrowfen
