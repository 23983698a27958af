#pragma once
// Changes another program makes to a tree behind the program's back.

#include <atomic>
#include <string>

namespace harrowfen::testing {

// Writes `bytes` over the start of the file at `path` (its length stays when
// they are fewer). Waits past a coarse clock's tick first, so that the
// modification and change times move on any kernel. False when it fails.
bool overwriteStart(const std::string& path, const std::string& bytes);

// The same, then puts the file's access and modification times back: only
// the change time tells. False when any step fails.
bool overwriteKeepingTimes(const std::string& path, const std::string& bytes);

// Until `done`: swaps the folder at `folder` for a symbolic link to `target`
// for 50 µs, then puts it back for 50 µs, again and again. Leaves the folder
// in place.
void swapForLinkUntil(const std::string& folder, const std::string& target, const std::atomic<bool>& done);

}  // namespace harrowfen::testing
