#pragma once
// The last-copy rule of a clean: a clean never removes every copy of a
// duplicate set. Pure apart from the existence test it is given.

#include <functional>
#include <string>
#include <vector>

#include "model/Models.h"

namespace harrowfen {

struct LastCopyPlan {
    std::vector<CleanItem> kept;     // the items to clean less those kept back, in the given order
    std::vector<std::string> notes;  // one per item kept back
};

// Whether a file or folder exists at a path (a dangling link does not).
using ExistsTest = std::function<bool(const std::string& path)>;

// Groups `duplicates` (the store's current duplicates list) by groupID, or by
// id for an item without one, in order of first appearance. A group whose
// every copy (its keeper path, then its members' locations) is doomed keeps
// back its first member that is among `toClean`, with the note
// "Kept NAME — it would have been the last copy". A path is doomed when it is
// the location of an item of `toClean` or lies below one (PathPrefixSet). A
// copy that `exists` no longer finds cannot be the one that stays, so it
// counts as doomed too.
LastCopyPlan protectLastCopies(const std::vector<CleanItem>& toClean, const std::vector<CleanItem>& duplicates,
                               const ExistsTest& exists);

}  // namespace harrowfen
