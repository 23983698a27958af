#include "disk/DiskScanner.h"

namespace harrowfen {

// Placeholder until this phase is built.
DiskScanner::WalkResult DiskScanner::walkHome() { return {}; }

}  // namespace harrowfen
