#pragma once
// After a clean: a duplicate set whose kept copy has gone gets its first
// listed copy as the new kept copy.

#include <functional>
#include <string>
#include <vector>

#include "model/Models.h"

namespace harrowfen::KeptCopies {

// Groups `duplicates` by groupID (an item without one is a set of its own id),
// members in list order. For each set whose first member names a kept copy
// for which `exists` is false, that member leaves the list (with every item
// of its id) and, when it has a location, becomes the kept copy of every
// remaining item with its groupID (two absent groupIDs count as equal): their
// keeperPath, whatItIs (with the set's size as formed here) and lossIfDeleted
// name it, shown relative to `home`. The list keeps its order.
void promote(std::vector<CleanItem>& duplicates, const std::string& home,
             const std::function<bool(const std::string& path)>& exists);

}  // namespace harrowfen::KeptCopies
