#pragma once
// The one ordering of processes and groups that every list of them uses:
// largest first, equal sizes keeping their order (stable).

#include <vector>

#include "model/Models.h"

namespace harrowfen {

void sortByMemoryLargestFirst(std::vector<ProcInfo>& processes);
void sortByTotalMemoryLargestFirst(std::vector<ProcGroup>& groups);

}  // namespace harrowfen
