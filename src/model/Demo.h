#pragma once
// Demo mode: the launch switch and the sample disk items shown instead of a
// scan. The sample processes and memory figures live in DemoProcesses.h.

#include <map>
#include <string>
#include <vector>

#include "model/Models.h"

namespace harrowfen::Demo {

// True when one of the launch arguments is exactly "--demo" (whole argument,
// case-sensitive). The launch context (LaunchArguments) decides it once for
// the run; the store and the process monitor read it from there.
bool enabledFor(const std::vector<std::string>& arguments);

// The 16 sample items under the sample home folder /Users/demo, by category,
// each list largest first. Built anew on every call; dates are relative to `now`.
std::map<DiskCategory, std::vector<CleanItem>> items(TimePoint now);

}  // namespace harrowfen::Demo
