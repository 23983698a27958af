#pragma once
// The bytes a file or a folder tree holds on disk.

#include <cstdint>
#include <string>

namespace harrowfen::platform {

// Allocated bytes (st_blocks * 512) of `name` relative to the folder `dirFd`
// (kWorkingFolder for a path; an empty name: `dirFd` itself), or of every regular file below it when it is a
// folder. Symbolic links are never followed, the final one neither. A file
// with several hard links below the folder counts once, as `du` counts it.
// Only what lies on the folder's own mount counts (du -x): a file system
// mounted inside it, a bind mount included, is passed over.
// Depth and path length do not matter (see TreeWalk.h). 0 when nothing is
// there or nothing can be read; the sum saturates.
std::int64_t allocatedSizeAt(int dirFd, const std::string& name);

// The same measure, and whether it is whole: false when something that is
// there could not be read (a folder inside, or the folder itself, that cannot
// be opened; an entry that cannot be stat'ed), so that `bytes` leaves out
// what it holds. Nothing there at all is a whole measure of 0.
struct AllocatedMeasure {
    std::int64_t bytes = 0;
    bool whole = true;
};
AllocatedMeasure measureAllocatedAt(int dirFd, const std::string& name);

}  // namespace harrowfen::platform
