#pragma once
// Turning a snapshot into what the monitor shows: each process named after the
// application that owns it, indexed by pid, and grouped by application.
// Pure functions; any thread.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Models.h"
#include "process/RunningApps.h"

namespace harrowfen::ProcessGrouping {

using ByPID = std::unordered_map<std::int32_t, ProcInfo>;
// The name the file manager shows for a path.
using DisplayName = std::function<std::string(const std::string& path)>;

// The last path component, as Linux file managers show an application folder.
std::string defaultDisplayName(const std::string& path);

// Every ".app" removed, left to right: "My.apple.app" -> "Myle".
std::string withoutAppSuffixes(std::string name);

// appName: the running application's name for the pid when it has one, else
// the display name of the bundle without ".app", else none. Same order.
std::vector<ProcInfo> nameProcesses(std::vector<ProcInfo> processes, const std::vector<RunningApp>& runningApps,
                                    const DisplayName& displayName);

// One record per pid; for a pid listed twice the first is kept.
ByPID indexByPID(const std::vector<ProcInfo>& processes);

// Groups keyed "app:" + bundle path or "name:" + process name, each group's
// name and icon from the first process that falls into it; an XPC service
// (path holding ".xpc/") joins the group of its responsible process when that
// one lies in a bundle. Members largest first, groups by total largest first,
// both stable from snapshot order.
std::vector<ProcGroup> group(const std::vector<ProcInfo>& named, const ByPID& byPID);

}  // namespace harrowfen::ProcessGrouping
