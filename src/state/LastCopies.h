#pragma once
// The last-copy rule of a clean: a clean never removes every copy of a
// duplicate set. Pure apart from the existence test it is given.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "model/Models.h"

namespace harrowfen {

// The locations a clean removes. A path is doomed when it equals one of them
// or lies below one: it begins with it followed by "/" (a location that already
// ends in "/" is itself the prefix). "/a/bc" is not below "/a/b".
class DoomedPaths {
public:
    // The locations of `items`; items without a location contribute none.
    explicit DoomedPaths(const std::vector<CleanItem>& items);

    bool contains(std::string_view path) const;

private:
    std::unordered_set<std::string_view> m_paths;  // views into the items' urls
};

struct LastCopyPlan {
    std::vector<CleanItem> kept;     // the items to clean less those kept back, in the given order
    std::vector<std::string> notes;  // one per item kept back
};

// Whether a file or folder exists at a path (a dangling link does not).
using ExistsTest = std::function<bool(const std::string& path)>;

// Groups `duplicates` (the store's current duplicates list) by groupID, or by
// id for an item without one, in order of first appearance. A group whose
// every copy (its keeper path, then its members' locations) is doomed or no
// longer exists keeps back its first member that is among `toClean`, with the
// note "Kept NAME — it would have been the last copy". A copy that is gone
// from the disk cannot be the one that stays, so it counts as doomed.
LastCopyPlan protectLastCopies(const std::vector<CleanItem>& toClean, const std::vector<CleanItem>& duplicates,
                               const ExistsTest& exists);

}  // namespace harrowfen
