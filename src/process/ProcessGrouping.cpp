/*
 * Names each process after its owning application, indexes a snapshot by pid and groups processes
 * per application. group reads appName and bundlePath from both the list it walks and the pid
 * index, where an XPC service's responsible process is looked up, so both should hold records
 * already passed through nameProcesses; otherwise a group keyed by a responsible process falls
 * back to the bundle's last path component.
 */
#include "process/ProcessGrouping.h"

#include "model/ProcessOrder.h"
#include "process/ProcessTable.h"

namespace harrowfen::ProcessGrouping {

std::string defaultDisplayName(const std::string& path) { return std::string(ProcessTable::lastPathComponent(path)); }

std::string withoutAppSuffixes(std::string name) {
    constexpr std::string_view suffix = ".app";
    std::string out;
    out.reserve(name.size());
    std::size_t pos = 0;
    // Each match copies the text before it and jumps past the four suffix characters; the final
    // append keeps the rest, so "Foo.app" gives "Foo" and a name without ".app" is copied whole.
    for (std::size_t at; (at = name.find(suffix, pos)) != std::string::npos; pos = at + suffix.size())
        out.append(name, pos, at - pos);
    out.append(name, pos, std::string::npos);
    return out;
}

std::vector<ProcInfo> nameProcesses(std::vector<ProcInfo> processes, const std::vector<RunningApp>& runningApps,
                                    const DisplayName& displayName) {
    std::unordered_map<std::int32_t, const RunningApp*> apps;
    for (const RunningApp& app : runningApps) apps.emplace(app.pid, &app);
    for (ProcInfo& process : processes) {
        if (auto it = apps.find(process.pid); it != apps.end() && it->second->localizedName)
            process.appName = it->second->localizedName;
        else if (process.bundlePath)
            process.appName = withoutAppSuffixes(displayName(*process.bundlePath));
        else
            process.appName.reset();
    }
    return processes;
}

ByPID indexByPID(const std::vector<ProcInfo>& processes) {
    ByPID byPID;
    byPID.reserve(processes.size());
    for (const ProcInfo& process : processes) byPID.emplace(process.pid, process);
    return byPID;
}

std::vector<ProcGroup> group(const std::vector<ProcInfo>& named, const ByPID& byPID) {
    std::vector<ProcGroup> groups;  // in order of first appearance
    std::unordered_map<std::string, std::size_t> indexByKey;
    for (const ProcInfo& process : named) {
        const ProcInfo* key = &process;
        // A service responsible for itself, or whose responsible record is absent or has no
        // bundle, is grouped by its own bundle or name.
        if (process.path.find(".xpc/") != std::string::npos && process.responsiblePID != process.pid)
            if (auto it = byPID.find(process.responsiblePID); it != byPID.end() && it->second.bundlePath)
                key = &it->second;

        std::string id;
        if (key->bundlePath)
            id = "app:" + *key->bundlePath;
        else
            id = "name:" + key->name;
        auto [it, added] = indexByKey.try_emplace(std::move(id), groups.size());
        if (added) {
            ProcGroup fresh;
            fresh.id = it->first;
            if (key->bundlePath) {
                fresh.name =
                    key->appName ? *key->appName : std::string(ProcessTable::lastPathComponent(*key->bundlePath));
                fresh.iconPath = key->bundlePath;
            } else {
                fresh.name = key->name;
            }
            groups.push_back(std::move(fresh));
        }
        groups[it->second].processes.push_back(process);
    }
    // Sorting waits until every process is placed, because indexByKey holds positions in groups.
    for (ProcGroup& g : groups) sortByMemoryLargestFirst(g.processes);
    sortByTotalMemoryLargestFirst(groups);
    return groups;
}

}  // namespace harrowfen::ProcessGrouping
