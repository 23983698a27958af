#pragma once
// The bytes a file or a folder tree holds on disk.

#include <cstdint>
#include <optional>
#include <string>

namespace harrowfen::platform {

// Allocated bytes (st_blocks * 512) of `name` relative to the folder `dirFd`
// (kWorkingFolder for a path; an empty name: `dirFd` itself), or of every regular file below it when it is a
// folder. Symbolic links are never followed, the final one neither. A file
// with several hard links below the folder counts once, as `du` counts it.
// Only what lies on the folder's own mount counts (du -x): a file system
// mounted inside it, a bind mount included, is passed over.
// Depth and path length do not matter (see TreeWalk.h). The sum saturates.
// None when the walk was cut short (WalkResult::cutShort: a folder inside was
// moved away or made unreadable while it was measured, and could not be found
// again): what was counted is a part, never to be taken for the whole.
std::optional<std::int64_t> wholeAllocatedSizeAt(int dirFd, const std::string& name);

// The same with 0 when nothing is there, nothing can be read or the walk was
// cut short (logged).
std::int64_t allocatedSizeAt(int dirFd, const std::string& name);

// The same measure, and whether it is whole: false when something that is
// there could not be read (a folder inside, or the folder itself, that cannot
// be opened; an entry that cannot be stat'ed) or the walk was cut short, so
// that `bytes` leaves out what it holds. Nothing there at all is a whole
// measure of 0.
struct AllocatedMeasure {
    std::int64_t bytes = 0;
    bool whole = true;
    bool cutShort = false;  // the walk lost its way (WalkResult::cutShort)
};
AllocatedMeasure measureAllocatedAt(int dirFd, const std::string& name);

}  // namespace harrowfen::platform
