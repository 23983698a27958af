/*
 * Checks the built-in demo figures: memory statistics returned as one shared object, six process
 * groups in a fixed order with exact byte totals, processes kept in their listed order, and the
 * caller's uid stamped on every process.
 */
#include <gtest/gtest.h>

#include "model/DemoProcesses.h"

using namespace harrowfen;

TEST(DemoProcesses, Memory) {
    const MemStats& m = Demo::memory();
    EXPECT_EQ(m.total, 17'179'869'184u);
    EXPECT_EQ(m.app, 7'100'000'000u);
    EXPECT_EQ(m.wired, 2'000'000'000u);
    EXPECT_EQ(m.compressed, 2'600'000'000u);
    EXPECT_EQ(m.cached, 3'900'000'000u);
    EXPECT_EQ(m.free, 600'000'000u);
    EXPECT_EQ(m.swapUsed, 1'300'000'000u);
    EXPECT_EQ(m.pressure, MemStats::pressureElevated);
    // The same address on each call shows memory() returns a reference to one object, not a fresh
    // copy.
    EXPECT_EQ(&Demo::memory(), &m);
}

TEST(DemoProcesses, GroupsInOrderWithTheirTotals) {
    // 4321 is the uid passed in; the loop at the end expects it on every process.
    const auto groups = Demo::processGroups(4321);
    const std::vector<std::pair<std::string, std::uint64_t>> expected = {
        {"Xcode", 2'621'440'000}, {"Google Chrome", 2'206'203'904}, {"Slack", 943'718'400},
        {"node", 671'088'640},    {"Simulator", 325'058'560},       {"Music", 220'200'960}};
    ASSERT_EQ(groups.size(), expected.size());
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].id, expected[i].first);
        EXPECT_EQ(groups[i].name, expected[i].first);
        EXPECT_EQ(groups[i].totalMemory(), expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(groups[3].iconPath, std::optional<std::string>("/System/Applications/Utilities/Terminal.app"));
    EXPECT_EQ(groups[0].iconPath, std::optional<std::string>("/Applications/Xcode.app"));
}

TEST(DemoProcesses, ProcessesKeepTheirListedOrder) {
    const auto groups = Demo::processGroups(4321);
    const ProcGroup& chrome = groups[1];
    ASSERT_EQ(chrome.processes.size(), 15u);
    EXPECT_EQ(chrome.processes[0].pid, 501);
    EXPECT_EQ(chrome.processes[0].memory, 429'916'160u);
    // The fourteen renderer helpers take pids 600 to 613, and each has 6 MiB less than the one
    // before: i=0 gives 160 MiB and i=13 gives 82 MiB, which the check after the loop confirms.
    for (std::int32_t i = 0; i < 14; ++i) {
        const ProcInfo& r = chrome.processes[static_cast<std::size_t>(i) + 1];
        EXPECT_EQ(r.pid, 600 + i);
        EXPECT_EQ(r.name, "Google Chrome Helper (Renderer)");
        EXPECT_EQ(r.path, "/Applications/Google Chrome.app/Contents/MacOS/Google Chrome Helper (Renderer)");
        EXPECT_EQ(r.memory, static_cast<std::uint64_t>(160 - 6 * i) * 1'048'576u);
        EXPECT_DOUBLE_EQ(r.cpu, 0.4);
        EXPECT_EQ(r.appName, std::optional<std::string>("Google Chrome"));
    }
    EXPECT_EQ(chrome.processes.back().memory, 82u * 1'048'576u);

    const ProcGroup& xcode = groups[0];
    ASSERT_EQ(xcode.processes.size(), 2u);
    EXPECT_EQ(xcode.processes[1].name, "SourceKitService");
    EXPECT_EQ(xcode.processes[1].path, "/Applications/Xcode.app/Contents/MacOS/SourceKitService");
    EXPECT_EQ(xcode.processes[1].bundlePath, std::optional<std::string>("/Applications/Xcode.app"));
    EXPECT_DOUBLE_EQ(xcode.processes[1].cpu, 11.0);

    const ProcGroup& slack = groups[2];
    // The list order is kept even though the second process, at 545,259,520 bytes (520 MiB), is
    // heavier than the first.
    EXPECT_EQ(slack.processes[0].name, "Slack");  // 380 MiB before the heavier renderer
    EXPECT_EQ(slack.processes[1].memory, 545'259'520u);
    EXPECT_EQ(slack.main().pid, 801);

    const ProcInfo& node = groups[3].processes.at(0);
    EXPECT_EQ(node.path, "/usr/local/bin/node");
    // A process outside any bundle carries neither a bundle path nor an app name.
    EXPECT_FALSE(node.bundlePath);
    EXPECT_FALSE(node.appName);

    // Across all groups, every process has the given uid, parent pid 1 and the same elapsed time,
    // and is its own responsible process.
    for (const ProcGroup& g : groups)
        for (const ProcInfo& p : g.processes) {
            EXPECT_EQ(p.uid, 4321u);
            EXPECT_EQ(p.ppid, 1);
            EXPECT_EQ(p.elapsed, 9'000);
            EXPECT_EQ(p.responsiblePID, p.pid);
        }
}
