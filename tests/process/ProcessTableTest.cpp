#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>

#include "process/ProcessKnowledge.h"
#include "process/ProcessTable.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using namespace harrowfen;
using namespace harrowfen::ProcessTable;
using harrowfen::testing::TempFolder;

namespace {

constexpr std::uint32_t kMe = 1000;
const std::string kFixtures = HARROWFEN_FIXTURES;

// A /proc made of the canned samples in tests/fixtures: "proc", and
// "proc-later", the same machine three seconds later. Each process entry is a
// symbolic link into the sample shown, so a pass can be shown the later
// sample while it waits. Every read is counted.
class FakeProc : public platform::ProcFolder {
public:
    explicit FakeProc(const TempFolder& folder) : ProcFolder(folder.path()), m_path(folder.path()) {}

    void show(const std::string& sample) const {
        if (DIR* dir = ::opendir(m_path.c_str())) {
            while (const dirent* entry = ::readdir(dir))
                if (entry->d_name[0] != '.') ::unlink((m_path + "/" + entry->d_name).c_str());
            ::closedir(dir);
        }
        const std::string from = kFixtures + "/" + sample;
        DIR* dir = ::opendir(from.c_str());
        ASSERT_NE(dir, nullptr) << from;
        while (const dirent* entry = ::readdir(dir)) {
            if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
            ASSERT_EQ(::symlink((from + "/" + entry->d_name).c_str(), (m_path + "/" + entry->d_name).c_str()), 0);
        }
        ::closedir(dir);
    }

    std::optional<platform::ProcStat> stat(std::int32_t pid) const override {
        ++statReads[pid];
        return ProcFolder::stat(pid);
    }
    // A fixture's files belong to whoever wrote them: the owner is the
    // effective uid its status file names.
    std::optional<std::uint32_t> owner(std::int32_t pid) const override {
        ++ownerReads[pid];
        return effectiveUid(pid);
    }
    std::optional<std::string> executableLink(std::int32_t pid) const override {
        ++executableReads[pid];
        return ProcFolder::executableLink(pid);
    }
    // The sample machine's files: each path names a file of its own, and a
    // process runs the file its link names, except where the link bears the
    // deleted mark (the file there was replaced).
    std::optional<platform::FileId> fileAt(const std::string& path) const override {
        return platform::FileId{1, std::hash<std::string>{}(path)};
    }
    std::optional<platform::FileId> executableFile(std::int32_t pid) const override {
        const std::optional<std::string> link = ProcFolder::executableLink(pid);
        if (!link) return std::nullopt;
        if (link->ends_with(" (deleted)")) return platform::FileId{2, std::hash<std::string>{}(*link)};
        return fileAt(*link);
    }
    std::optional<std::string> commandLine(std::int32_t pid) const override {
        ++commandLineReads[pid];
        if (auto it = commandLines.find(pid); it != commandLines.end()) return it->second;
        return ProcFolder::commandLine(pid);
    }
    std::optional<std::uint64_t> footprint(std::int32_t pid) const override {
        ++memoryReads[pid];
        return ProcFolder::footprint(pid);
    }
    std::optional<std::uint64_t> anonymousResident(std::int32_t pid, std::uint64_t pageSize) const override {
        ++memoryReads[pid];
        return ProcFolder::anonymousResident(pid, pageSize);
    }

    void clearCounts() const {
        statReads.clear();
        ownerReads.clear();
        executableReads.clear();
        commandLineReads.clear();
        memoryReads.clear();
    }

    using Counts = std::map<std::int32_t, int>;
    mutable Counts statReads, ownerReads, executableReads, commandLineReads, memoryReads;
    // Command lines that replace the sample's.
    std::map<std::int32_t, std::string> commandLines;

private:
    std::string m_path;
};

// The fixture's machine: 100 ticks a second, 4 KiB pages, no swap, user 1000,
// a clock the test moves.
struct FakeMachine {
    double now = 10'000.0;
    std::vector<double> waits;
    std::function<void()> onWait;

    Machine machine() {
        Machine m;
        m.secondsSinceBoot = [this] { return now; };
        m.wait = [this](double seconds) {
            waits.push_back(seconds);
            if (onWait) onWait();
        };
        m.ticksPerSecond = 100;
        m.pageSize = 4096;
        m.currentUid = kMe;
        m.swapConfigured = false;
        return m;
    }
};

const ProcInfo* findPid(const Snapshot& s, std::int32_t pid) {
    for (const ProcInfo& p : s.processes)
        if (p.pid == pid) return &p;
    return nullptr;
}

std::vector<std::int32_t> pidsOf(const Snapshot& s) {
    std::vector<std::int32_t> pids;
    for (const ProcInfo& p : s.processes) pids.push_back(p.pid);
    return pids;
}

struct Expected {
    std::int32_t pid;
    const char* name;
    const char* path;
    std::uint32_t uid;
    std::int32_t ppid;
    double cpu;
    std::uint64_t memory;
    std::int64_t elapsed;
    std::uint64_t startTime;
    const char* why;
};

// proc-later as a pass three seconds after proc sees it.
const std::vector<Expected> laterSample = {
    {1, "systemd", "/usr/lib/systemd/systemd", 0, 0, 1.0, 3000u * 4096u, 10'002, 1,
     "3 ticks in 3 s; another user's process: its resident size"},
    {420, "at-spi-bus-launcher", "/usr/libexec/at-spi-bus-launcher", 120, 1, 0.0, 1500u * 4096u, 9983, 2000,
     "executable unreadable: the full name from the command line, not the cut \"at-spi-bus-laun\""},
    {431, "sshd", "sshd", 0, 1, 0.0, 2000u * 4096u, 9982, 2100,
     "a command line rewritten into a title names no program: the kernel's name"},
    {1205, "systemd", "/usr/lib/systemd/systemd", kMe, 1, 1.0, 1200u * 4096u, 9503, 50'000,
     "the user's own process: resident less shared (statm, no swap)"},
    {1310, "bash", "/usr/bin/bash", kMe, 1205, 0.0, 300u * 4096u, 9403, 60'000, "idle"},
    {1320, "python3.11", "/usr/bin/python3.11", kMe, 1310, 0.0, 7000u * 4096u, 103, 990'000,
     "idle now after 35.2 s of CPU in its 100 s: 0, not its lifetime's 35.2 %"},
    {1330, "python3.11", "/usr/bin/python3.11", kMe, 1310, 100.0, 87'700u * 4096u, 53, 995'000,
     "300 ticks in 3 s: one whole core"},
    {1340, "tool", "/home/ann/dev/tool/build/tool", kMe, 1310, 0.0, 200u * 4096u, 43, 996'000,
     "the deleted mark is not part of the path, and the file there is not the program"},
    {1350, "worker", "worker", kMe, 1310, 0.0, 0, 33, 997'000, "a zombie: no executable, no command line"},
    {1370, "cc1", "/usr/lib/gcc/x86_64-linux-gnu/12/cc1", kMe, 1310, 50.0 / 3.0, 600u * 4096u, 2, 1'000'100,
     "a new process under a reused pid, started after the previous pass: its ticks over the interval"},
    {1380, "node", "/usr/bin/node", kMe, 1310, 10.0, 4000u * 4096u, 1, 1'000'200,
     "new since the previous pass: its ticks over the interval"},
    {1390, "code", "/usr/share/code/code", 1001, 1, 0.0, 30'000u * 4096u, 1003, 900'000,
     "another user's renderer, named from its command line"},
    {1400, "gnome-session-binary", "/usr/libexec/gnome-session-binary", 120, 1, 0.0, 4000u * 4096u, 9973, 3000,
     "a 15-byte kernel name that the command line completes"},
    {1410, "tracker-miner-f", "tracker-miner-f", kMe, 1205, 0.0, 2000u * 4096u, 9963, 4000,
     "a cut kernel name that the command line does not continue"},
    {1420, "pipewire", "/usr/bin/pipewire", kMe, 1310, 0.0, 400u * 4096u, 23, 998'000,
     "the user's own process with an unreadable executable: what its command line calls it"},
    {1430, "bash", "/home/ann/bin/bash", kMe, 1310, 0.0, 300u * 4096u, 13, 999'000,
     "executed another program of the same name: the new program's path"},
};

void expectSample(const Snapshot& snapshot, const std::vector<Expected>& rows) {
    std::vector<std::int32_t> expectedPids;
    for (const Expected& row : rows) expectedPids.push_back(row.pid);
    EXPECT_EQ(pidsOf(snapshot), expectedPids) << "pid order; kernel threads 2 and 17 and the ended 1360 left out";
    for (const Expected& row : rows) {
        const ProcInfo* p = findPid(snapshot, row.pid);
        ASSERT_NE(p, nullptr) << row.pid;
        EXPECT_EQ(p->name, row.name) << row.why;
        EXPECT_EQ(p->path, row.path) << row.why;
        EXPECT_EQ(p->uid, row.uid) << row.why;
        EXPECT_EQ(p->ppid, row.ppid) << row.why;
        EXPECT_NEAR(p->cpu, row.cpu, 1e-9) << row.why;
        EXPECT_EQ(p->memory, row.memory) << row.why;
        EXPECT_EQ(p->elapsed, row.elapsed) << row.why;
        EXPECT_EQ(p->responsiblePID, p->pid);
        EXPECT_FALSE(p->bundlePath);
        EXPECT_FALSE(p->appName);
        ASSERT_TRUE(snapshot.startTimes.count(row.pid)) << row.pid;
        EXPECT_EQ(snapshot.startTimes.at(row.pid), row.startTime) << row.why;
    }
    EXPECT_EQ(snapshot.startTimes.size(), rows.size());

    // Where each path came from.
    EXPECT_EQ(findPid(snapshot, 1310)->pathSource, PathSource::executable);
    EXPECT_EQ(findPid(snapshot, 420)->pathSource, PathSource::commandLine);
    EXPECT_EQ(findPid(snapshot, 431)->pathSource, PathSource::processName);
    EXPECT_EQ(findPid(snapshot, 1420)->pathSource, PathSource::commandLine);
    EXPECT_EQ(findPid(snapshot, 1430)->pathSource, PathSource::executable);
    EXPECT_EQ(findPid(snapshot, 1340)->pathSource, PathSource::executableReplaced);
}

}  // namespace

TEST(ProcessTable, TheFirstSnapshotMeasuresCpuOverAShortFirstInterval) {
    TempFolder folder;
    FakeProc proc(folder);
    proc.show("proc");
    FakeMachine machine;
    // While the first pass waits, three seconds pass and the machine moves on.
    machine.onWait = [&] {
        proc.show("proc-later");
        machine.now = 10'003.0;
    };
    KnownProcesses known;
    EXPECT_FALSE(known.measured());
    const Snapshot snapshot = read(proc, machine.machine(), known);
    EXPECT_EQ(machine.waits, std::vector<double>{firstIntervalSeconds});
    EXPECT_TRUE(known.measured());
    expectSample(snapshot, laterSample);
    // Session processes are protected by their real names, also when the
    // kernel's name is cut.
    EXPECT_TRUE(ProcessKnowledge::isProtected(findPid(snapshot, 1400)->name));
}

// A process of the user that hides its executable can call itself anything,
// on its command line and as its kernel name: it passes for no protected
// program and takes none of its texts. The user's real session processes,
// whose executables can be read, stay protected.
TEST(ProcessTable, AProcessOfTheUserThatNamesItselfPassesForNoProtectedProgram) {
    TempFolder folder;
    FakeProc proc(folder);
    proc.show("proc-later");
    FakeMachine machine;
    KnownProcesses known;
    const Snapshot snapshot = read(proc, machine.machine(), known);
    constexpr std::int32_t ownPid = 4242;
    const ProcessKnowledge::SystemFacts facts{kMe, ownPid, "/home/ann"};

    const ProcInfo* impostor = findPid(snapshot, 1420);
    ASSERT_NE(impostor, nullptr);
    ASSERT_EQ(impostor->path, "/usr/bin/pipewire");
    ASSERT_TRUE(ProcessKnowledge::isProtected(impostor->name));
    EXPECT_TRUE(impostor->isQuittable(kMe, ownPid)) << "its own name protects nothing";
    const ProcessExplanation e =
        ProcessKnowledge::explain(*impostor, findPid(snapshot, 1310), nullptr, false, std::nullopt, nullptr, facts);
    EXPECT_EQ(e.what,
              "A process that calls itself /usr/bin/pipewire on its command line \u2014 its program file can't be "
              "read, so the name is unchecked.");
    EXPECT_EQ(e.loss, "Whatever it is doing stops.");
    EXPECT_TRUE(e.canQuit);
    EXPECT_EQ(e.safety, Safety::caution);

    const ProcInfo* sessionManager = findPid(snapshot, 1205);
    ASSERT_NE(sessionManager, nullptr);
    EXPECT_FALSE(sessionManager->isQuittable(kMe, ownPid)) << "the real systemd --user";
}

// A program of the same name executed in a process whose program image the
// user cannot see (another user's) shows in neither the kernel's name nor the
// image: the recheck reads its path again.
TEST(ProcessTable, ASameNamedProgramIsFoundByTheRecheckWhereNothingElseShowsIt) {
    TempFolder folder;
    FakeProc proc(folder);
    proc.show("proc-later");
    FakeMachine machine;
    KnownProcesses known;
    const Snapshot first = read(proc, machine.machine(), known);
    ASSERT_EQ(findPid(first, 420)->path, "/usr/libexec/at-spi-bus-launcher");
    using namespace std::string_literals;
    proc.commandLines[420] = "/opt/at-spi/at-spi-bus-launcher\0"s;
    std::uint64_t passes = 0;
    std::string path;
    while (passes < recheckPasses && path != "/opt/at-spi/at-spi-bus-launcher") {
        machine.now += 3.0;
        path = findPid(read(proc, machine.machine(), known), 420)->path;
        ++passes;
    }
    EXPECT_EQ(path, "/opt/at-spi/at-spi-bus-launcher") << "after " << passes << " passes";
}

TEST(ProcessTable, LaterSnapshotsMeasureSinceThePreviousOneAndReadWhatIsFixedOnce) {
    TempFolder folder;
    FakeProc proc(folder);
    proc.show("proc");
    FakeMachine machine;  // the first interval passes in no time: CPU 0 throughout
    KnownProcesses known;
    const Snapshot first = read(proc, machine.machine(), known);
    for (const ProcInfo& p : first.processes) EXPECT_EQ(p.cpu, 0.0) << p.pid;
    ASSERT_TRUE(findPid(first, 1360));
    EXPECT_EQ(findPid(first, 1370)->name, "make");

    // Executables and command lines are read once per process; own memory
    // where the process runs; owners where it runs or is new.
    const FakeProc::Counts once = {{1, 1},    {420, 1},  {431, 1},  {1205, 1}, {1310, 1}, {1320, 1},
                                   {1330, 1}, {1340, 1}, {1350, 1}, {1360, 1}, {1370, 1}, {1390, 1},
                                   {1400, 1}, {1410, 1}, {1420, 1}, {1430, 1}};
    EXPECT_EQ(proc.executableReads, once);
    EXPECT_EQ(proc.commandLineReads,
              (FakeProc::Counts{{420, 1}, {431, 1}, {1350, 1}, {1390, 1}, {1400, 1}, {1410, 1}, {1420, 1}}));
    EXPECT_EQ(findPid(first, 1430)->path, "/usr/bin/bash");
    EXPECT_EQ(proc.statReads.at(1330), 2) << "the first pass notes CPU times, then reads";

    EXPECT_EQ(machine.waits.size(), 1u);
    machine.waits.clear();
    proc.clearCounts();
    proc.show("proc-later");
    machine.now = 10'003.0;
    const Snapshot second = read(proc, machine.machine(), known);
    EXPECT_TRUE(machine.waits.empty()) << "only a pass with nothing to measure from waits";
    expectSample(second, laterSample);
    EXPECT_EQ(proc.executableReads, (FakeProc::Counts{{1370, 1}, {1380, 1}, {1430, 1}}))
        << "only the process under a reused pid, the new one and the one with a new program image";
    EXPECT_TRUE(proc.commandLineReads.empty());
    EXPECT_EQ(proc.ownerReads, (FakeProc::Counts{{1, 1}, {1205, 1}, {1330, 1}, {1370, 1}, {1380, 1}, {1430, 1}}))
        << "those that ran or run a new program, and the new ones";
    EXPECT_EQ(proc.memoryReads, (FakeProc::Counts{{1205, 1}, {1330, 1}, {1370, 1}, {1380, 1}, {1430, 1}}))
        << "the user's own that ran or run a new program, and the new ones";

    // Nothing runs any more: CPU 0 everywhere, and within ten passes every
    // owner, own footprint and path has been read again once.
    proc.clearCounts();
    for (std::uint64_t pass = 0; pass < recheckPasses; ++pass) {
        machine.now += 3.0;
        const Snapshot idle = read(proc, machine.machine(), known);
        for (const ProcInfo& p : idle.processes) EXPECT_EQ(p.cpu, 0.0) << p.pid;
    }
    for (const Expected& row : laterSample) {
        EXPECT_EQ(proc.ownerReads[row.pid], 1) << row.pid;
        EXPECT_EQ(proc.memoryReads[row.pid], row.uid == kMe ? 1 : 0) << row.pid;
        EXPECT_EQ(proc.executableReads[row.pid], 1) << row.pid;
    }
}

// Without /proc the whole process list is gone: a warning, once per run.
TEST(ProcessTable, AnUnreadableProcGivesAnEmptySnapshotAndOneWarning) {
    const harrowfen::testing::LogCapture log;
    const platform::ProcFolder missing("/nonexistent/proc");
    EXPECT_FALSE(missing.valid());
    FakeMachine machine;
    KnownProcesses known;
    const Snapshot snapshot = read(missing, machine.machine(), known);
    EXPECT_TRUE(snapshot.processes.empty());
    EXPECT_TRUE(snapshot.startTimes.empty());
    read(missing, machine.machine(), known);
    const std::vector<QString> warnings = log.of("harrowfen.process", QtWarningMsg);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("no process could be listed")));
}

TEST(ProcessTable, ProgramPathFromTheExecutableElseTheCommandLine) {
    struct Case {
        std::optional<platform::ExecutableLink> executable;
        const char* command;
        std::optional<std::string> commandLine;
        const char* path;
        PathSource source;
    };
    using namespace std::string_literals;
    using platform::ExecutableMatch;
    constexpr PathSource exe = PathSource::executable, line = PathSource::commandLine, name = PathSource::processName;
    const auto link = [](const char* path, ExecutableMatch match = ExecutableMatch::atPath) {
        return std::optional<platform::ExecutableLink>({path, match, platform::FileId{1, 2}});
    };
    const std::vector<Case> cases = {
        {link("/usr/bin/python3.11"), "python3", "python3\0x.py\0"s, "/usr/bin/python3.11", exe},
        // A path that does not name the file the process runs is still the
        // path shown, marked so; never the command line's word.
        {link("/usr/bin/pipewire", ExecutableMatch::replaced), "pipewire", "/usr/bin/pipewire\0"s, "/usr/bin/pipewire",
         PathSource::executableReplaced},
        {link("/usr/bin/dbus-daemon", ExecutableMatch::elsewhere), "dbus-daemon", std::nullopt, "/usr/bin/dbus-daemon",
         PathSource::executableElsewhere},
        {link(""), "bash", "/bin/bash\0"s, "/bin/bash", line},  // an empty link counts as none
        {std::nullopt, "at-spi-bus-laun", "/usr/libexec/at-spi-bus-launcher\0--launch-immediately\0"s,
         "/usr/libexec/at-spi-bus-launcher", line},
        {std::nullopt, "cron", "/usr/sbin/cron\0-f\0"s, "/usr/sbin/cron", line},
        {std::nullopt, "python3", "python3\0job.py\0"s, "python3", line},
        {std::nullopt, "sshd", "sshd: ann@pts/0\0"s, "sshd", name},  // a title, not a program
        {std::nullopt, "sshd", "sshd: ann@pts/0"s, "sshd", name},    // the same without a NUL
        {std::nullopt, "bash", "-bash\0"s, "bash", name},            // a login shell's "-"
        {std::nullopt, "foo", "/usr/bin/foobar\0"s, "foo", name},    // a short name must match whole
        {std::nullopt, "tracker-miner-f", "/usr/bin/tracker\0"s, "tracker-miner-f", name},
        {std::nullopt, "worker", ""s, "worker", name},           // a zombie
        {std::nullopt, "worker", std::nullopt, "worker", name},  // unreadable
    };
    for (const Case& c : cases)
        EXPECT_EQ(pathOf(c.executable, c.command, c.commandLine), (ProgramPath{c.path, c.source}))
            << c.command << " / " << c.path;
}

TEST(ProcessTable, CpuIsTheShareOfOneCore) {
    EXPECT_DOUBLE_EQ(cpuPercent(300, 3.0, 100), 100.0);
    EXPECT_DOUBLE_EQ(cpuPercent(600, 3.0, 100), 200.0);  // two busy threads
    EXPECT_DOUBLE_EQ(cpuPercent(1, 0.5, 100), 2.0);      // one tick over the first interval
    EXPECT_DOUBLE_EQ(cpuPercent(0, 3.0, 100), 0.0);
    EXPECT_DOUBLE_EQ(cpuPercent(300, 0.0, 100), 0.0);
    EXPECT_DOUBLE_EQ(cpuPercent(300, -1.0, 100), 0.0);
    EXPECT_DOUBLE_EQ(cpuPercent(300, 3.0, 0), 0.0);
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

// The texts name PID 1 by what the snapshot read of it: systemd as root sees
// it or as a user does (its executable hidden, its command line /sbin/init),
// another init, a container's first process; nothing where it is not listed.
TEST(ProcessTable, PidOneIsNamedByWhatItIs) {
    struct Case {
        const char* pidOne;  // the sample of PID 1; empty: none listed
        const char* name;    // as the snapshot names it
        const char* who;     // who started a system service
    };
    const Case cases[] = {
        {"proc/1", "systemd", "systemd \u2014 the init system"},
        {"proc-inits/systemd-seen-by-a-user/1", "systemd", "systemd \u2014 the init system"},
        {"proc-inits/sysvinit-seen-by-a-user/1", "init", "init \u2014 the init system"},
        {"proc-inits/openrc/1", "openrc-init", "openrc-init \u2014 the init system"},
        {"proc-inits/runit/1", "runit", "runit \u2014 the init system"},
        {"proc-inits/tini/1", "tini", "tini \u2014 the init system"},
        {"proc-inits/bash/1", "bash", "bash \u2014 the init system"},
        {"", nullptr, "The init system (PID 1)"},
    };
    const ProcessKnowledge::SystemFacts facts{kMe, 4242, "/home/ann"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pidOne);
        TempFolder folder;
        FakeProc proc(folder);
        // sshd, a service of root's, and code, a program of another user, both children of PID 1.
        for (const char* pid : {"431", "1390"}) {
            ASSERT_EQ(::symlink((kFixtures + "/proc/" + pid).c_str(), (folder / pid).c_str()), 0);
        }
        if (*c.pidOne) {
            ASSERT_EQ(::symlink((kFixtures + "/" + c.pidOne).c_str(), (folder / "1").c_str()), 0);
        }
        FakeMachine machine;
        KnownProcesses known;
        const Snapshot snapshot = read(proc, machine.machine(), known);
        const ProcInfo* init = findPid(snapshot, 1);
        ASSERT_EQ(init != nullptr, c.name != nullptr);
        if (init) {
            EXPECT_EQ(init->name, c.name);
        }
        const ProcInfo* sshd = findPid(snapshot, 431);
        const ProcInfo* code = findPid(snapshot, 1390);
        ASSERT_TRUE(sshd && code);
        EXPECT_EQ(ProcessKnowledge::explain(*sshd, init, nullptr, false, std::nullopt, nullptr, facts).who,
                  std::string(c.who) + " runs this system service.");
        EXPECT_EQ(ProcessKnowledge::explain(*code, init, nullptr, false, std::nullopt, nullptr, facts).who,
                  std::string(c.who) + " started it, or took it over when the program that started it ended.");
    }
}
