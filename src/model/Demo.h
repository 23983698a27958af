#pragma once
// Demo mode: the launch switch and the sample disk items shown instead of a
// scan. The sample processes and memory figures live in DemoProcesses.h.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/Models.h"

namespace harrowfen::Demo {

// True when one of the program's launch arguments is exactly "--demo"
// (whole argument, case-sensitive). Read from /proc/self/cmdline on first use
// and fixed for the run; safe from any thread.
bool enabled();

// The same decision over a given argument list (the seam for tests).
bool enabledFor(const std::vector<std::string>& arguments);

// The arguments of a command line in /proc/self/cmdline's form: each one
// ended by a NUL byte (the last one's NUL may be missing); empty ones kept.
std::vector<std::string> argumentsOfCommandLine(std::string_view commandLine);

// The 16 sample items under the sample home folder /Users/demo, by category,
// each list largest first. Built anew on every call; dates are relative to `now`.
std::map<DiskCategory, std::vector<CleanItem>> items(TimePoint now);

}  // namespace harrowfen::Demo
