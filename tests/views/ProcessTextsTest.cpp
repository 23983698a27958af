// The Memory screen's pure pieces: the filter, the marks and the quit plan,
// the texts that depend on figures.
#include <gtest/gtest.h>

#include "views/ProcessScreenFixture.h"
#include "views/memory/ProcessFilter.h"
#include "views/memory/ProcessMarks.h"
#include "views/memory/ProcessTexts.h"

namespace harrowfen {
namespace {

using testing::process;

// The current user's uid, passed to the filter and marks as the one whose processes count as mine.
constexpr std::uint32_t me = 501;

ProcGroup group(std::string id, std::vector<ProcInfo> processes) {
    ProcGroup g;
    // name is copied from id before id is moved from; in the other order name would read a
    // moved-from string.
    g.name = id;
    g.id = std::move(id);
    g.processes = std::move(processes);
    return g;
}

// Group id, then the kept pids, for every group left.
std::vector<std::pair<std::string, std::vector<std::int32_t>>> shown(const std::vector<FilteredGroup>& groups) {
    std::vector<std::pair<std::string, std::vector<std::int32_t>>> result;
    for (const FilteredGroup& g : groups) {
        std::vector<std::int32_t> pids;
        for (const ProcInfo* p : g.processes) pids.push_back(p->pid);
        result.emplace_back(g.group->id, pids);
    }
    return result;
}

// Search text matches a pid only whole and any name case-insensitively: "412" keeps Chrome's pid
// 412 and tools' x4120 but not node's 41. With onlyMine, other users' processes go first, so
// "node" keeps only pid 41.
TEST(ProcessFilter, SearchAndSwitchTable) {
    const std::vector<ProcGroup> groups = {
        group("Chrome",
              {process(412, "Chrome", me, 300), process(600, "Helper", me, 200), process(700, "crashpad", 0, 5)}),
        group("node", {process(41, "node", me, 100), process(900, "node", 77, 50)}),
        group("tools", {process(5, "x4120", me, 10), process(6, "grep", me, 10)}),
        group("root", {process(1, "systemd", 0, 10)}),
    };
    struct Case {
        const char* name;
        QString search;
        bool onlyMine;
        std::vector<std::pair<std::string, std::vector<std::int32_t>>> expected;
    };
    const std::vector<Case> cases = {
        {"nothing narrows",
         "",
         false,
         {{"Chrome", {412, 600, 700}}, {"node", {41, 900}}, {"tools", {5, 6}}, {"root", {1}}}},
        {"pid exactly, or a name containing it", "412", false, {{"Chrome", {412}}, {"tools", {5}}}},
        {"a pid prefix is no match", "41", false, {{"node", {41}}, {"tools", {5}}}},
        {"names ignore case; a matching group name keeps all", "CHROME", false, {{"Chrome", {412, 600, 700}}}},
        {"a process name inside a group", "helper", false, {{"Chrome", {600}}}},
        {"used as typed, not trimmed", " grep", false, {}},
        {"only mine drops other users and empty groups",
         "",
         true,
         {{"Chrome", {412, 600}}, {"node", {41}}, {"tools", {5, 6}}}},
        {"only mine before the group-name match", "node", true, {{"node", {41}}}},
        {"no match", "zzz", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(ProcessFilter::apply(groups, c.search, c.onlyMine, me)), c.expected);
    }
}

// Row figures sum only kept processes: group a keeps pid 10 alone, so 300 bytes and 1.5 CPU, not
// 1,000 and 3.5. The scale is the first group's memory, and 1.0 for no groups, so dividing by it
// stays defined.
TEST(ProcessFilter, RowFiguresCoverOnlyKeptProcessesAndBarsScaleToTheFirst) {
    std::vector<ProcGroup> groups = {group("a", {process(10, "a", me, 300, 1.5), process(11, "b", 0, 700, 2.0)}),
                                     group("b", {process(20, "b", me, 500, 0.5)})};
    const auto mine = ProcessFilter::apply(groups, "", true, me);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].memory, 300u);
    EXPECT_DOUBLE_EQ(mine[0].cpu, 1.5);
    // The later group is heavier than the first: its fraction exceeds 1.
    EXPECT_EQ(ProcessFilter::barScale(mine), 300.0);
    EXPECT_EQ(ProcessFilter::barScale({}), 1.0);
}

TEST(Marking, QuitPlanHoldsBackPidsWhoseStartTimeOrProgramChanged) {
    // ProgramFacts carry a name, three addresses and a file id; only the file id tells 16 from 10.
    const platform::ProgramFacts shell{"bash", {0x1000, 0x2000, 0x3000}, platform::FileId{1, 11}};
    const platform::ProgramFacts bus{"dbus-daemon", {0x4000, 0x5000, 0x6000}, platform::FileId{1, 22}};
    platform::ProgramFacts sameNamed = shell;  // another file of the same name at the same addresses
    sameNamed.executable = platform::FileId{1, 33};
    const ProcessMarks marks = {
        {10, {1010, shell}}, {11, {1011, shell}}, {12, {1012, shell}}, {13, {std::nullopt, shell}}, {14, {}},
        {15, {1015, shell}}, {16, {1016, shell}}, {17, {1017, {}}},    {18, {1018, shell}}};
    ProcessSnapshot now;
    now.startTimes = {{10, 1010}, {11, 5555}, {13, 77}, {15, 1015}, {16, 1016}, {17, 1017}, {18, 1018}};
    now.programs = {{10, shell}, {11, shell}, {13, shell}, {15, bus}, {16, sameNamed}, {17, shell}, {18, shell}};
    // planQuit keeps a pid when start time and program still match its mark, or nothing is known
    // either way, and passes on pids missing from now; here 11, 13, 15, 16 and 17 are held back,
    // five in all.
    const auto plan = Marking::planQuit(marks, now);
    // 10: same process, same program. 11: the pid was reused. 12: gone, the
    // monitor fails it. 13: no start time when marked, one now: cannot be told
    // apart. 14: unknown both times. 15: executed another program since. 16:
    // a program of the same name at the same addresses, from another file.
    // 17: nothing known of its program when marked. 18: as 10.
    EXPECT_EQ(plan.pids, (std::vector<std::int32_t>{10, 12, 14, 18}));
    EXPECT_EQ(plan.heldBack, 5);
}

// allMarked needs every quittable pid marked and ignores extra marks such as 9; an empty quittable
// list gives false.
TEST(Marking, GroupCheckboxNeedsEveryQuittablePid) {
    EXPECT_FALSE(Marking::allMarked({}, {{1, {}}}));
    EXPECT_FALSE(Marking::allMarked({5, 6}, {{5, {}}}));
    EXPECT_TRUE(Marking::allMarked({5, 6}, {{5, {}}, {6, {}}, {9, {}}}));
    const ProcGroup mixed =
        group("g", {process(5, "a", me, 1), process(6, "b", 0, 1), process(7, "WindowServer", me, 1),
                    process(8, "c", me, 1), process(4242, "Harrowfen", me, 1)});
    // Quittable leaves out 6 (another user), 7 (named WindowServer) and 4242 (the pid passed as
    // the app's own), keeping group order.
    EXPECT_EQ(Marking::quittablePids(mixed, me, 4242), (std::vector<std::int32_t>{5, 8}));
}

// Counts pick singular or plural in the selection, toast and count texts; the toast adds the
// failure part only when some quit failed, and a one-process group subtitle shows its pid instead
// of a count.
TEST(ProcessTexts, QuitBarDialogAndToast) {
    EXPECT_EQ(ProcessTexts::quitSelection(1, 1'500'000), "1 process selected · ~1.5 MB");
    EXPECT_EQ(ProcessTexts::quitSelection(3, 0), "3 processes selected · ~Zero KB");
    EXPECT_EQ(ProcessTexts::quitButton(1), "Quit 1");
    EXPECT_EQ(ProcessTexts::confirmTitle(1, false), "Quit 1 processes?");
    EXPECT_EQ(ProcessTexts::confirmTitle(2, true), "Force quit 2 processes?");
    EXPECT_EQ(ProcessTexts::confirmMessage(true),
              "Force quitting kills immediately — unsaved work in these apps is lost.");
    // Every quit is a signal here: no program is asked to save first.
    EXPECT_EQ(ProcessTexts::confirmMessage(false),
              "Each process is sent a terminate signal. Programs that handle it close cleanly; others end at once, "
              "and unsaved work in them may be lost.");
    EXPECT_EQ(ProcessTexts::confirmButton(true), "Force Quit");
    EXPECT_EQ(ProcessTexts::confirmButton(false), "Quit");
    EXPECT_EQ(ProcessTexts::quitToast(1, 1), "Quit 1 process, 1 couldn't be quit.");
    EXPECT_EQ(ProcessTexts::quitToast(0, 3), "Quit 0 processes, 3 couldn't be quit.");
    EXPECT_EQ(ProcessTexts::quitToast(2, 0), "Quit 2 processes.");
    EXPECT_EQ(ProcessTexts::groupSubtitle(1, 77), "PID 77");
    EXPECT_EQ(ProcessTexts::groupSubtitle(3, 77), "3 processes");
    EXPECT_EQ(ProcessTexts::processCount(1), "1 process");
    EXPECT_EQ(ProcessTexts::processCount(14), "14 processes");
    EXPECT_EQ(ProcessTexts::cpuWithUnit(3.25), "3.2% CPU");
    EXPECT_EQ(ProcessTexts::cpuPercent(0), "0.0%");
}

// A path read as the executable is shown bare; any other source is named after it, so the reader
// knows where the text came from.
TEST(ProcessTexts, ExecutableSaysWhereAPathTheProcessGaveItselfCameFrom) {
    ProcInfo p = process(7, "Xvfb", me, 1);
    p.path = "/usr/bin/Xvfb";
    EXPECT_EQ(ProcessTexts::executable(p), "/usr/bin/Xvfb");
    p.path = "Xvfb";
    p.pathSource = PathSource::commandLine;
    EXPECT_EQ(ProcessTexts::executable(p), "Xvfb (from its command line)");
    p.pathSource = PathSource::processName;
    EXPECT_EQ(ProcessTexts::executable(p), "Xvfb (its process name)");
    // The executable's path, where it names another file than the one the process runs.
    p.path = "/usr/bin/Xvfb";
    p.pathSource = PathSource::executableReplaced;
    EXPECT_EQ(ProcessTexts::executable(p), "/usr/bin/Xvfb (replaced or removed since it started)");
    p.pathSource = PathSource::executableElsewhere;
    EXPECT_EQ(ProcessTexts::executable(p), "/usr/bin/Xvfb (as the process sees its files; not the file here)");
}

// Used is app + wired + compressed over the total: 999 of 1000 truncates to 99%, not 100%; 5,999
// of 1000 is capped at 1.0; a zero total gives 0 rather than dividing by zero.
TEST(ProcessTexts, RingPercentIsTruncatedAndZeroTotalShowsNothing) {
    MemStats stats;
    EXPECT_EQ(ProcessTexts::usedFraction(stats), 0.0);  // total 0
    EXPECT_EQ(ProcessTexts::usedPercent(stats), "0%");
    stats.total = 1000;
    stats.app = 999;  // used = app + wired + compressed
    EXPECT_EQ(ProcessTexts::usedPercent(stats), "99%");
    stats.wired = 5'000;  // more than the total: capped
    EXPECT_EQ(ProcessTexts::usedFraction(stats), 1.0);
    EXPECT_EQ(ProcessTexts::usedPercent(stats), "100%");
}

// Under a minute only seconds show, then minutes and seconds, hours and minutes, days and hours; a
// boundary stays in the smaller unit (3,600 is "60m", 3,601 "1h"), a zero second part is dropped
// and negatives read "0s".
TEST(ProcessTexts, RunningTimeUsesTwoUnitsChosenByLength) {
    const std::vector<std::pair<std::int64_t, QString>> cases = {
        {0, "0s"},        {59, "59s"},     {61, "1m 1s"},  {3'600, "60m"},    {3'601, "1h"},
        {3'660, "1h 1m"}, {86'400, "24h"}, {86'401, "1d"}, {90'000, "1d 1h"}, {-5, "0s"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(ProcessTexts::runningTime(seconds), text) << seconds;
}

// uid 0 is root, the viewer's own uid is "you", and any other uid shows its number.
TEST(ProcessTexts, User) {
    EXPECT_EQ(ProcessTexts::user(0, 501), "root (system)");
    EXPECT_EQ(ProcessTexts::user(501, 501), "you");
    EXPECT_EQ(ProcessTexts::user(501, 1000), "uid 501");
}

}  // namespace
}  // namespace harrowfen
