/*
 * Tests how processes are named and gathered into groups for display. proc builds a record whose
 * name and bundle path come from its path and whose responsible pid defaults to itself. groupAll
 * runs the two stages in order: nameProcesses assigns app names from running apps or bundles, then
 * group sorts the named list into groups using a pid index of that same list. Groups are keyed
 * "app:" plus a bundle path or "name:" plus a file name, ordered by memory inside and by total
 * memory outside.
 */
#include <gtest/gtest.h>

#include "process/ProcessGrouping.h"
#include "process/ProcessTable.h"

using namespace harrowfen;
using namespace harrowfen::ProcessGrouping;

namespace {

ProcInfo proc(std::int32_t pid, const std::string& path, std::uint64_t memory, std::int32_t responsible = 0) {
    ProcInfo p;
    p.pid = pid;
    p.ppid = 1;
    p.path = path;
    p.name = ProcessTable::lastPathComponent(path);
    p.memory = memory;
    p.bundlePath = ProcessTable::bundlePathOf(path);
    // Passing 0 means responsible for itself, so pid 0 can never be given as the responsible pid.
    p.responsiblePID = responsible ? responsible : pid;
    return p;
}

std::vector<ProcGroup> groupAll(std::vector<ProcInfo> processes, const std::vector<RunningApp>& apps = {}) {
    auto named = nameProcesses(std::move(processes), apps, defaultDisplayName);
    return group(named, indexByPID(named));
}

const ProcGroup* findGroup(const std::vector<ProcGroup>& groups, const std::string& id) {
    for (const ProcGroup& g : groups)
        if (g.id == id) return &g;
    return nullptr;
}

std::vector<std::int32_t> pidsOf(const ProcGroup& g) {
    std::vector<std::int32_t> pids;
    for (const ProcInfo& p : g.processes) pids.push_back(p.pid);
    return pids;
}

}  // namespace

TEST(ProcessGrouping, AppNames) {
    // Every occurrence of ".app" is removed, not only the last: "My" + ".app" + "le" + ".app"
    // leaves "Myle".
    EXPECT_EQ(withoutAppSuffixes("My.apple.app"), "Myle");
    EXPECT_EQ(withoutAppSuffixes("Browser.app"), "Browser");
    EXPECT_EQ(withoutAppSuffixes("plain"), "plain");

    std::vector<ProcInfo> in = {proc(10, "/Applications/My.apple.app/Contents/MacOS/x", 1),
                                proc(11, "/Applications/Named.app/Contents/MacOS/y", 1), proc(12, "/usr/bin/z", 1)};
    // A stale app name on a process that is outside any bundle and not among the running apps is
    // cleared, not kept.
    in[2].appName = "stale";
    auto named = nameProcesses(in, {{11, "Localized", true}, {11, "Second", true}}, defaultDisplayName);
    EXPECT_EQ(named[0].appName, std::optional<std::string>("Myle"));
    EXPECT_EQ(named[1].appName, std::optional<std::string>("Localized"));  // first of a pid counts
    EXPECT_EQ(named[2].appName, std::nullopt);
}

TEST(ProcessGrouping, HelpersXpcServicesAndNames) {
    const std::string browser = "/Applications/Browser.app";
    const std::vector<ProcInfo> snapshot = {
        proc(20, "/usr/libexec/tool", 5),
        proc(21, browser + "/Contents/Frameworks/Helper.app/Contents/MacOS/Browser Helper", 300),
        proc(22, browser + "/Contents/MacOS/Browser", 100),
        // A web-content service in the system's frameworks working for the browser.
        proc(23, "/System/Library/Frameworks/WebKit.framework/XPCServices/WebContent.xpc/WebContent", 50, 22),
        // The same service working for a process outside any bundle: its own group.
        proc(24, "/System/Library/Frameworks/WebKit.framework/XPCServices/WebContent.xpc/WebContent", 40, 20),
        // Responsible for itself: never moved.
        proc(25, "/Applications/Other.app/Contents/XPCServices/S.xpc/S", 7),
        proc(26, "/opt/a/tool", 9),           // same file name as pid 20: same group
        proc(27, "/tmp/x.xpc/gone", 3, 999),  // responsible pid not in the snapshot
    };
    // Pid 23 joins the browser's group because the process responsible for it is in that bundle.
    // Pid 24's responsible process has no bundle, so 24 is grouped by its own file name instead of
    // joining "tool".
    const auto groups = groupAll(snapshot);

    // The group name is the bundle's name without the .app suffix, and its icon path is the bundle
    // itself.
    const ProcGroup* b = findGroup(groups, "app:" + browser);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->name, "Browser");
    EXPECT_EQ(b->iconPath, std::optional<std::string>(browser));
    EXPECT_EQ(pidsOf(*b), (std::vector<std::int32_t>{21, 22, 23}));  // by memory
    EXPECT_EQ(b->processes[2].appName, std::nullopt);                // P itself joins, not renamed

    const ProcGroup* web = findGroup(groups, "name:WebContent");
    ASSERT_TRUE(web);
    EXPECT_EQ(pidsOf(*web), (std::vector<std::int32_t>{24}));
    EXPECT_EQ(web->iconPath, std::nullopt);

    ASSERT_TRUE(findGroup(groups, "app:/Applications/Other.app"));
    const ProcGroup* tools = findGroup(groups, "name:tool");
    ASSERT_TRUE(tools);
    // Within a group larger memory comes first, so 26 (9) is listed before 20 (5).
    EXPECT_EQ(pidsOf(*tools), (std::vector<std::int32_t>{26, 20}));
    // A responsible pid missing from the snapshot leaves the process grouped by its own name.
    ASSERT_TRUE(findGroup(groups, "name:gone"));

    // Every process is counted in the groups once, and groups run from the largest total memory
    // down.
    std::size_t members = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        members += groups[i].processes.size();
        if (i > 0) {
            EXPECT_GE(groups[i - 1].totalMemory(), groups[i].totalMemory());
        }
    }
    EXPECT_EQ(members, snapshot.size());
}

TEST(ProcessGrouping, StableOrdersAndFirstProcessNamesTheGroup) {
    // Equal memory keeps snapshot order; equal totals keep first-appearance order.
    std::vector<ProcInfo> snapshot = {proc(30, "/bin/b", 10), proc(31, "/bin/a", 10), proc(32, "/bin/b", 10),
                                      proc(33, "/bin/a", 10)};
    auto groups = groupAll(snapshot);
    // Groups b and a both total 20, so the tie keeps b first because it appears first.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].id, "name:b");
    EXPECT_EQ(pidsOf(groups[0]), (std::vector<std::int32_t>{30, 32}));
    EXPECT_EQ(groups[1].id, "name:a");

    // Group name from the first process that falls in: here the running app's name.
    auto named = groupAll(
        {proc(40, "/Applications/Ed.app/Contents/MacOS/Ed", 1), proc(41, "/Applications/Ed.app/Contents/MacOS/Ed", 9)},
        {{40, "Editor", true}});
    // Pid 40 comes first in the snapshot, so it names the group "Editor", although pid 41, with
    // more memory, is listed first within it.
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].name, "Editor");
    EXPECT_EQ(pidsOf(named[0]), (std::vector<std::int32_t>{41, 40}));

    // Twice the same pid: byPID keeps the first.
    auto byPID = indexByPID({proc(50, "/bin/first", 1), proc(50, "/bin/second", 2)});
    EXPECT_EQ(byPID.at(50).name, "first");
}
