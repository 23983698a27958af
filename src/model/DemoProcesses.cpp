/*
 * Supplies demo mode's fixed memory figures and sample process groups. Sample stamps each process
 * with the caller's uid, parent pid 1, itself as responsible process and a common elapsed time.
 * appProcess derives the bundle and executable paths from an app name. processGroups builds six
 * groups and orders them with sortByTotalMemoryLargestFirst.
 */
#include "model/DemoProcesses.h"

#include <cstdint>
#include <string>

#include "model/ProcessOrder.h"

namespace harrowfen::Demo {

namespace {

constexpr std::uint64_t kMiB = 1'048'576;
// 9,000 s, two and a half hours, for every sample process.
constexpr std::int64_t kSampleElapsedSeconds = 9'000;

struct Sample {
    std::uint32_t uid;

    ProcInfo process(std::int32_t pid, std::string name, std::string path, std::uint64_t memory, double cpu,
                     std::optional<std::string> bundle, std::optional<std::string> appName) const {
        ProcInfo info;
        info.pid = pid;
        info.ppid = 1;
        info.uid = uid;
        info.name = std::move(name);
        info.path = std::move(path);
        info.memory = memory;
        info.cpu = cpu;
        info.elapsed = kSampleElapsedSeconds;
        info.bundlePath = std::move(bundle);
        // Each process is its own responsible process, so none is attributed to another.
        info.responsiblePID = pid;
        info.appName = std::move(appName);
        return info;
    }

    // A process whose executable lies in "/Applications/<app>.app/Contents/MacOS/".
    ProcInfo appProcess(std::int32_t pid, const std::string& app, const std::string& executable, std::uint64_t memory,
                        double cpu) const {
        // For app "A" and executable "E" this gives bundle "/Applications/A.app" and path
        // "/Applications/A.app/Contents/MacOS/E".
        const std::string bundle = "/Applications/" + app + ".app";
        return process(pid, executable, bundle + "/Contents/MacOS/" + executable, memory, cpu, bundle, app);
    }
};

ProcGroup group(const std::string& name, std::string iconPath, std::vector<ProcInfo> processes) {
    // The one name fills both of the group's first two fields.
    return ProcGroup{name, name, std::move(iconPath), std::move(processes)};
}

}  // namespace

const MemStats& memory() {
    // Built once on the first call and returned by reference to every later call. Fields not set
    // here keep MemStats' defaults.
    static const MemStats sample = [] {
        MemStats stats;
        stats.total = 17'179'869'184;  // 16 GiB
        stats.app = 7'100'000'000;
        stats.wired = 2'000'000'000;
        stats.compressed = 2'600'000'000;
        stats.cached = 3'900'000'000;
        stats.free = 600'000'000;
        stats.swapUsed = 1'300'000'000;
        stats.pressure = MemStats::pressureElevated;
        return stats;
    }();
    return sample;
}

std::vector<ProcGroup> processGroups(std::uint32_t uid) {
    // Every sample process carries the caller's uid, so the samples appear under whichever user
    // asks.
    const Sample s{uid};

    std::vector<ProcInfo> chrome = {s.appProcess(501, "Google Chrome", "Google Chrome", 410 * kMiB, 2.1)};
    // Fourteen helpers with pids 600 to 613, their memory falling by 6 MiB each from 160 to 82
    // MiB. With the 410 MiB main process, the group totals 2,104 MiB.
    for (std::int32_t i = 0; i <= 13; ++i)
        chrome.push_back(s.appProcess(600 + i, "Google Chrome", "Google Chrome Helper (Renderer)",
                                      (160 - 6 * static_cast<std::uint64_t>(i)) * kMiB, 0.4));

    std::vector<ProcGroup> groups;
    groups.push_back(group("Google Chrome", "/Applications/Google Chrome.app", std::move(chrome)));
    groups.push_back(group("Xcode", "/Applications/Xcode.app",
                           {s.appProcess(701, "Xcode", "Xcode", 1'400 * kMiB, 4.2),
                            s.appProcess(702, "Xcode", "SourceKitService", 1'100 * kMiB, 11.0)}));
    groups.push_back(group("Slack", "/Applications/Slack.app",
                           {s.appProcess(801, "Slack", "Slack", 380 * kMiB, 0.6),
                            s.appProcess(802, "Slack", "Slack Helper (Renderer)", 520 * kMiB, 0.9)}));
    // The terminal's icon, though node itself lies in no bundle.
    groups.push_back(
        group("node", "/System/Applications/Utilities/Terminal.app",
              {s.process(901, "node", "/usr/local/bin/node", 640 * kMiB, 3.3, std::nullopt, std::nullopt)}));
    groups.push_back(group("Simulator", "/Applications/Simulator.app",
                           {s.appProcess(951, "Simulator", "Simulator", 310 * kMiB, 1.0)}));
    groups.push_back(group("Music", "/Applications/Music.app", {s.appProcess(981, "Music", "Music", 210 * kMiB, 0.2)}));

    // As built, the groups hold 2,104, 2,500, 900, 640, 310 and 210 MiB, so the two-process group
    // with 2,500 MiB comes ahead of the fifteen-process one.
    sortByTotalMemoryLargestFirst(groups);
    return groups;
}

}  // namespace harrowfen::Demo
