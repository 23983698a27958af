#pragma once
// The last-copy rule of a clean: a clean never removes every copy of a
// duplicate set. Pure apart from the existence test it is given.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Models.h"

namespace harrowfen {

struct LastCopyPlan {
    std::vector<CleanItem> kept;     // the items to clean less those kept back, in the given order
    std::vector<std::string> notes;  // one per item kept back
    // For each duplicate of `kept` (by id): the path of the copy of its set
    // that stays, to be checked again right before the duplicate goes.
    std::unordered_map<std::string, std::string> keptCopyOf;
};

// "Kept NAME — it would have been the last copy".
std::string keptBackNote(const std::string& name);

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
// The copy that stays for a set is its keeper path when that is not doomed,
// else its first listed copy that is not doomed, else the copy kept back.
LastCopyPlan protectLastCopies(const std::vector<CleanItem>& toClean, const std::vector<CleanItem>& duplicates,
                               const ExistsTest& exists);

}  // namespace harrowfen
