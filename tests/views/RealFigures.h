#pragma once
// A scan's real figures and names, as a user's machine shows them (the
// small-screen tests and their pictures): a disk almost full, a hero with
// "Scanned 49 seconds ago" and 732 MB in the Trash, long item names, large
// figures, a selection of 26 MB; processes with long names and paths,
// Harrowfen's own among them, and a program started twice from a scratch
// folder.

#include <chrono>
#include <cstdint>
#include <string>

#include "state/AppState.h"
#include "views/ViewFixture.h"

namespace harrowfen::testing {

inline constexpr std::int64_t realMB = 1'000'000;
inline constexpr std::int64_t realGB = 1'000 * realMB;
inline const std::string ownExecutable =
    "/home/demo/Downloads/Harrowfen-1.4.0-linux-x86_64/Harrowfen.app/bin/Harrowfen";
inline const std::string scratchExecutable =
    "/home/demo/scratch/experiments/2024-06-render-benchmark/build/render-worker";
inline const std::string selectedInstaller = "/home/demo/Downloads/google-chrome-stable_126.0.6478.126-1_amd64.deb";

inline CleanItem realItem(const std::string& path, DiskCategory category, std::int64_t size,
                          Safety safety = Safety::safe) {
    CleanItem made = item(path, category, size, safety);
    made.name = path.substr(path.rfind('/') + 1);
    made.kind = "Folder";
    made.whatItIs = "Made by a tool in " + path + ".";
    return made;
}

// A process of the fixture's user (uid 0, so that it may be quit), with its
// path, bundle, figures and age.
inline ProcInfo realProcess(std::int32_t pid, const std::string& path, std::uint64_t memory, double cpu) {
    ProcInfo made = process(pid, path.substr(path.rfind('/') + 1), memory);
    made.path = path;
    made.uid = 0;
    made.cpu = cpu;
    made.elapsed = 3 * 86'400 + 5 * 3'600;
    if (const auto bundle = path.find(".app/"); bundle != std::string::npos)
        made.bundlePath = path.substr(0, bundle + 4);
    return made;
}

// Before the store is made: the disk and the processes.
inline void realFigures(ViewFixture& fixture) {
    fixture.base.diskNow = {494'380 * realMB, 11'420 * realMB, 11'420 * realMB};
    fixture.processes = {
        realProcess(4101, "/usr/lib/firefox-esr/firefox-esr", 13'570 * realMB, 187.5),
        realProcess(4102, ownExecutable, 732 * realMB, 100.4),
        realProcess(4103, scratchExecutable, 2'310 * realMB, 99.9),
        realProcess(4104, scratchExecutable, 1'420 * realMB, 12.5),
        realProcess(4105, "/usr/bin/htop", 12 * realMB, 0.5),
        realProcess(4106, "/usr/libexec/evolution-data-server/evolution-alarm-notify-with-a-very-long-name",
                    840 * realMB, 3.2),
    };
}

// After: a whole scan's results, 49 seconds old, and 26 MB selected.
inline void realResults(AppState& state) {
    state.replaceItems(
        DiskCategory::rebuildable,
        {realItem("/home/demo/Library/Developer/Xcode/DerivedData", DiskCategory::rebuildable, 999 * realGB),
         trashItem(732 * realMB),
         realItem("/home/demo/projects/web/node_modules", DiskCategory::rebuildable, 3'100 * realMB)});
    state.replaceItems(DiskCategory::duplicates,
                       {realItem("/home/demo/Videos/holiday copy.mov", DiskCategory::duplicates, 1'800 * realMB)});
    state.replaceItems(DiskCategory::installers, {realItem(selectedInstaller, DiskCategory::installers, 26 * realMB)});
    state.replaceItems(DiskCategory::large,
                       {realItem("/home/demo/VMs/debian-12-with-a-rather-long-descriptive-name.qcow2",
                                 DiskCategory::large, 212'340 * realMB, Safety::risky)});
    state.setScannedCategories(
        {DiskCategory::rebuildable, DiskCategory::duplicates, DiskCategory::installers, DiskCategory::large});
    state.setLastScan(state.system().now() - std::chrono::seconds(49));
    state.toggle(selectedInstaller);
}

}  // namespace harrowfen::testing
