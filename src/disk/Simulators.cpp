#include "disk/DiskScanner.h"

namespace harrowfen {

// Placeholder until this phase is built.
std::vector<CleanItem> DiskScanner::scanSimulators() { return {}; }

}  // namespace harrowfen
