#include <gtest/gtest.h>

#include <map>
#include <string>

#include "process/ProcessTable.h"

using namespace harrowfen;
using namespace harrowfen::ProcessTable;

namespace {

constexpr std::uint32_t kMe = 501;

// Fake /proc: paths, footprints and stat records per pid; a pid not listed
// cannot be read.
struct FakeProc {
    std::map<std::int32_t, std::string> paths;
    std::map<std::int32_t, std::uint64_t> footprints;
    std::map<std::int32_t, platform::ProcStat> stats;

    Readers readers() const {
        Readers r;
        r.executablePath = [this](std::int32_t pid) -> std::optional<std::string> {
            auto it = paths.find(pid);
            return it == paths.end() ? std::nullopt : std::optional(it->second);
        };
        r.footprint = [this](std::int32_t pid) -> std::optional<std::uint64_t> {
            auto it = footprints.find(pid);
            return it == footprints.end() ? std::nullopt : std::optional(it->second);
        };
        r.procStat = [this](std::int32_t pid) -> std::optional<platform::ProcStat> {
            auto it = stats.find(pid);
            return it == stats.end() ? std::nullopt : std::optional(it->second);
        };
        r.currentUid = kMe;
        return r;
    }
};

const ProcInfo* findPid(const Snapshot& s, std::int32_t pid) {
    for (const ProcInfo& p : s.processes)
        if (p.pid == pid) return &p;
    return nullptr;
}

}  // namespace

TEST(ProcessTable, SplitsSixFieldsThenKeepsTheRest) {
    struct Case {
        std::string line;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases = {
        {"  42     1   501  2048  0.0    05:06 /Applications/My App.app/Contents/MacOS/My App",
         {"42", "1", "501", "2048", "0.0", "05:06", "/Applications/My App.app/Contents/MacOS/My App"}},
        // Extra spaces before the command stay part of it.
        {"1 0 0 10 0.0 01:00   sleep", {"1", "0", "0", "10", "0.0", "01:00", "  sleep"}},
        {"1 0 0 10 0.0 01:00", {"1", "0", "0", "10", "0.0", "01:00"}},
        {"1 0 0 10 0.0 01:00 ", {"1", "0", "0", "10", "0.0", "01:00"}},  // empty rest: no seventh
        {"   ", {}},
    };
    for (const Case& c : cases) {
        auto fields = splitFields(c.line);
        std::vector<std::string> got(fields.begin(), fields.end());
        EXPECT_EQ(got, c.fields) << c.line;
    }
}

TEST(ProcessTable, ParsesLinesAndDropsTheBadOnes) {
    FakeProc proc;
    proc.paths[43] = "/usr/bin/sleep";
    proc.footprints[43] = 4096;  // own process: footprint instead of rss
    proc.footprints[44] = 4096;  // another user's: not asked, rss stays
    proc.stats[43] = {false, 777};
    proc.stats[2] = {true, 1};  // kernel thread
    const std::string ps =
        "  42     1   502  2048  1,5    05:06 /Applications/My App.app/Contents/MacOS/My App\n"
        "\n"
        "  43     1   501  2048  nan  2-01:00:00   comm ignored when the path is read\n"
        "  44     1   502  2048  abc       12 tool\n"
        "   2     0     0     0  0.0    05:06 kthreadd\n"
        "   0     0     0    16  0.0    05:06 /sbin/whatever\n"
        "   7     1     0    16  0.0    05:06\n"                  // six columns
        "  x8     1     0    16  0.0    05:06 badpid\n"           // pid not a number
        "  -9     1     0    16  0.0    05:06 negative\n"         // pid below 0
        "2147483648 1   0    16  0.0    05:06 bigpid\n"           // outside 32 bits
        "  10     1 4294967296 16 0.0   05:06 biguid\n"           // outside 32 bits
        "  11     1     0 18014398509481984 0.0 05:06 hugerss\n"  // x 1,024 overflows
        "  12     1     0 18014398509481983 0.0 05:06 largestrss\n"
        "  13    +1    -0    +5  -0.5 00:01 signs\n";
    const Snapshot s = parse(ps, proc.readers());

    std::vector<std::int32_t> pids;
    for (const ProcInfo& p : s.processes) pids.push_back(p.pid);
    EXPECT_EQ(pids, (std::vector<std::int32_t>{42, 43, 44, 0, 12, 13}));

    const ProcInfo* app = findPid(s, 42);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->path, "/Applications/My App.app/Contents/MacOS/My App");
    EXPECT_EQ(app->name, "My App");
    EXPECT_EQ(app->bundlePath, std::optional<std::string>("/Applications/My App.app"));
    EXPECT_DOUBLE_EQ(app->cpu, 1.5);
    EXPECT_EQ(app->elapsed, 306);
    EXPECT_EQ(app->memory, 2'097'152u);  // another user's: rss x 1,024
    EXPECT_EQ(app->responsiblePID, 42);
    EXPECT_EQ(app->ppid, 1);
    EXPECT_EQ(app->uid, 502u);
    EXPECT_FALSE(app->appName);

    const ProcInfo* sleep = findPid(s, 43);
    ASSERT_TRUE(sleep);
    EXPECT_EQ(sleep->path, "/usr/bin/sleep");
    EXPECT_EQ(sleep->name, "sleep");
    EXPECT_EQ(sleep->cpu, 0.0);  // "nan" is no figure
    EXPECT_EQ(sleep->elapsed, 176'400);
    EXPECT_EQ(sleep->memory, 4096u);
    EXPECT_FALSE(sleep->bundlePath);

    EXPECT_EQ(findPid(s, 44)->memory, 2'097'152u);
    EXPECT_EQ(findPid(s, 44)->cpu, 0.0);
    EXPECT_EQ(findPid(s, 44)->name, "tool");
    EXPECT_EQ(findPid(s, 0)->name, "kernel_task");
    EXPECT_EQ(findPid(s, 12)->memory, 18'446'744'073'709'550'592u);
    EXPECT_EQ(findPid(s, 13)->uid, 0u);
    EXPECT_EQ(findPid(s, 13)->memory, 5u * 1024u);

    // Start times only where /proc could be read.
    EXPECT_EQ(s.startTimes.size(), 1u);
    EXPECT_EQ(s.startTimes.at(43), 777u);
}

TEST(ProcessTable, ElapsedTimeTable) {
    const std::vector<std::pair<std::string, std::int64_t>> cases = {
        {"05:06", 306},
        {"01:02:03", 3'723},
        {"2-01:00:00", 176'400},
        {"", 0},
        {"3-00:00:05", 259'205},
        {"x:05", 5},
        {"12", 12},
        {"-05:00", 300},  // empty day part counts 0
        {"x-00:10", 10},
        {"1-", 86'400},
        {"::7::", 7},
        {"106751991167301-00:00:00", 0},  // days x 86,400 overflow
        {"9223372036854775807:00", 0},    // the fold overflows
        {"99999999999999999999:05", 5},   // no number in range: dropped
        {"106751991167300-00:00:00", 9'223'372'036'854'720'000},
        {"106751991167300-15:30:07", 9'223'372'036'854'775'807},
        {"106751991167300-15:30:08", 0},  // the day sum overflows
    };
    for (const auto& [text, seconds] : cases) EXPECT_EQ(parseElapsed(text), seconds) << text;
}

TEST(ProcessTable, CpuFigures) {
    const std::vector<std::pair<std::string, double>> cases = {
        {"1,5", 1.5}, {"12.25", 12.25}, {"+2", 2.0}, {"-0.5", -0.5}, {"nan", 0.0},   {"inf", 0.0},
        {"abc", 0.0}, {"", 0.0},        {" 1", 0.0}, {"1.5x", 0.0},  {"1e400", 0.0},
    };
    for (const auto& [text, cpu] : cases) EXPECT_EQ(parseCPU(text), cpu) << text;
}

TEST(ProcessTable, NamesAndBundles) {
    EXPECT_EQ(lastPathComponent("/usr/bin/sleep"), "sleep");
    EXPECT_EQ(lastPathComponent("/tmp/scratch/"), "scratch");
    EXPECT_EQ(lastPathComponent("/"), "/");
    EXPECT_EQ(lastPathComponent("sleep"), "sleep");
    EXPECT_EQ(bundlePathOf("/A/Outer.app/Contents/Helpers/Inner.app/Contents/MacOS/x"),
              std::optional<std::string>("/A/Outer.app"));
    EXPECT_EQ(bundlePathOf("/opt/tool.app"), std::nullopt);
    EXPECT_EQ(bundlePathOf("/opt/x.App/y"), std::nullopt);
}

TEST(ProcessTable, PsRunsWithCFormatsAndNoUserColumns) {
    const Shell::Environment env = psEnvironment();
    EXPECT_EQ(env.set, (std::vector<std::pair<std::string, std::string>>{{"LC_ALL", "C"}}));
    EXPECT_EQ(env.unset, (std::vector<std::string>{"PS_PERSONALITY", "PS_FORMAT", "CMD_ENV"}));
    EXPECT_EQ(psArguments, (std::vector<std::string>{"-axo", "pid=,ppid=,uid=,rss=,%cpu=,etime=,comm="}));
}

TEST(ProcessTable, ImmutableFactsAreReadOncePerProcess) {
    // Boot 1,000 s ago; process 42 started at 400 s (40,000 ticks), 7 is a
    // kernel thread started at 1 s.
    FakeProc proc;
    proc.paths = {{42, "/usr/bin/editor"}};
    proc.footprints = {{42, 8192}};
    proc.stats = {{42, {false, 40'000}}, {7, {true, 100}}};
    std::map<std::int32_t, int> statReads, pathReads;
    int footprintReads = 0;
    double now = 1000.0;
    Readers readers = proc.readers();
    readers.procStat = [&, inner = readers.procStat](std::int32_t pid) { return ++statReads[pid], inner(pid); };
    readers.executablePath = [&, inner = readers.executablePath](std::int32_t pid) {
        return ++pathReads[pid], inner(pid);
    };
    readers.footprint = [&, inner = readers.footprint](std::int32_t pid) { return ++footprintReads, inner(pid); };
    readers.secondsSinceBoot = [&now] { return now; };

    KnownProcesses known;
    const std::string ps = "42 1 501 100 0.0 10:00 editor\n7 2 0 0 0.0 16:39 kworker/0:1\n";
    const Snapshot first = parse(ps, readers, &known);
    now = 1003.5;  // three seconds later ps prints an elapsed time one to three seconds longer
    const Snapshot second = parse("42 1 501 120 0.0 10:02 editor\n7 2 0 0 0.0 16:42 kworker/0:1\n", readers, &known);
    EXPECT_EQ(statReads, (std::map<std::int32_t, int>{{42, 1}, {7, 1}}));
    EXPECT_EQ(pathReads, (std::map<std::int32_t, int>{{42, 1}}));
    EXPECT_EQ(footprintReads, 2);  // what changes is read every time
    ASSERT_EQ(second.processes.size(), 1u);
    EXPECT_EQ(second.processes[0].path, "/usr/bin/editor");
    EXPECT_EQ(second.processes[0].memory, 8192u);
    EXPECT_EQ(second.startTimes, first.startTimes);

    // Another process under the same pid (started just now), or the same one
    // after it executed another program: read again.
    struct Row {
        const char* line;
        const char* why;
    };
    const Row rows[] = {
        {"42 1 501 100 0.0 00:01 editor\n", "a new process with the same pid and name"},
        {"42 1 501 100 0.0 10:03 shell\n", "another command name"},
    };
    for (const Row& row : rows) {
        const int before = statReads[42];
        parse(row.line, readers, &known);
        EXPECT_EQ(statReads[42], before + 1) << row.why;
    }
}

// ps lists itself; the snapshot leaves that one process out and keeps
// everything else, its own parent (this program) included.
TEST(ProcessTable, TheSnapshotLeavesOutItsOwnPs) {
    FakeProc proc;
    proc.stats = {{1, {false, 1}}, {900, {false, 2}}, {4242, {false, 3}}};
    Shell::Result ps;
    ps.status = 0;
    ps.pid = 4242;
    ps.output = "1 0 0 100 0.0 01:00 init\n900 1 501 100 0.0 00:10 Harrowfen\n4242 900 501 100 0.0 00:00 ps\n";
    const Snapshot snapshot = fromPs(ps, proc.readers());
    ASSERT_EQ(snapshot.processes.size(), 2u);
    EXPECT_EQ(findPid(snapshot, 4242), nullptr);
    EXPECT_NE(findPid(snapshot, 900), nullptr);
    EXPECT_EQ(snapshot.startTimes.count(4242), 0u);

    ps.status = 1;  // a failed ps gives nothing
    EXPECT_TRUE(fromPs(ps, proc.readers()).processes.empty());
}
