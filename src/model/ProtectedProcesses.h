#pragma once
// The process names Harrowfen never quits and never offers to quit. They sit
// in the model, beside ProcInfo, because ProcInfo::isQuittable tests them;
// the rest of the process knowledge lives in process/ProcessKnowledge.h.

#include <set>
#include <string>
#include <string_view>

namespace harrowfen::ProcessKnowledge {

// The system's session processes (the macOS names and the Linux session
// processes that stand in for them) and the program's own executable,
// "Harrowfen". Built once on first use, from any thread; read-only afterwards.
const std::set<std::string, std::less<>>& protectedNames();

// Whole name, case-sensitive.
bool isProtected(std::string_view name);

}  // namespace harrowfen::ProcessKnowledge
