#include "disk/DiskScanner.h"

namespace harrowfen {

// Placeholder until this phase is built.
std::vector<CleanItem> DiskScanner::findDuplicates(const SizeGroups&) { return {}; }

}  // namespace harrowfen
