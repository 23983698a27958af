/*
 * Tests the process records: ProcInfo equality, hashing and the rule for whether the user may quit
 * a process, plus ProcGroup's choice of main process and its memory total. The helper process
 * builds a record owned by the test user, with a name and path derived from its pid, so each case
 * sets only what it is about.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "model/Models.h"
#include "model/ProtectedProcesses.h"

using namespace harrowfen;

namespace {

// The user id and the program's own pid that are passed to isQuittable.
constexpr std::uint32_t me = 501;
constexpr std::int32_t ownPid = 4242;

// responsiblePID is set to the pid itself, and memory defaults to zero for cases that do not check
// it.
ProcInfo process(std::int32_t pid, std::int32_t ppid, std::optional<std::string> bundle, std::uint64_t memory = 0) {
    ProcInfo p;
    p.pid = pid;
    p.ppid = ppid;
    p.uid = me;
    p.name = "proc" + std::to_string(pid);
    p.path = "/opt/x/" + p.name;
    p.memory = memory;
    p.bundlePath = std::move(bundle);
    p.responsiblePID = pid;
    return p;
}

}  // namespace

// id() depends only on the pid, so changing cpu keeps the id, while equality, which covers every
// field, fails.
TEST(ProcInfo, IdentityIsPidButEqualityTakesEveryField) {
    ProcInfo a = process(10, 1, std::nullopt);
    ProcInfo b = a;
    b.cpu = 3.5;
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, b);

    ProcInfo c = a;
    c.appName = "Slack";
    EXPECT_NE(a, c);
    ProcInfo d = a;
    // An optional holding an empty string differs from an empty optional.
    d.appName = "";  // present but empty is not absent
    EXPECT_NE(a, d);
    ProcInfo e = a;
    e.pathSource = PathSource::commandLine;
    EXPECT_NE(a, e);
}

// 0.0 and -0.0 compare equal as doubles but differ in their bits. The hash must treat them alike,
// or the set would keep both.
TEST(ProcInfo, ZeroAndNegativeZeroCpuAreEqualAndHashAlike) {
    ProcInfo a = process(10, 1, std::nullopt);
    ProcInfo b = a;
    a.cpu = 0.0;
    b.cpu = -0.0;
    EXPECT_EQ(a, b);
    EXPECT_EQ(hashValue(a), hashValue(b));
    std::unordered_set<ProcInfo> set{a, b};
    EXPECT_EQ(set.size(), 1u);
}

// The main process is the first one in list order with parent pid 1 and a bundle path; if there is
// none, it is the first process. Total memory sums all members, for example 3 + 2 + 1 = 6.
TEST(ProcGroup, MainAndTotalMemory) {
    struct Case {
        const char* what;
        std::vector<ProcInfo> processes;
        std::int32_t mainPid;
        std::uint64_t total;
    };
    const std::vector<Case> cases = {
        {"single process", {process(7, 300, std::nullopt, 123)}, 7, 123},
        {"heaviest outside a bundle, second in a bundle with parent 1",
         {process(7, 1, std::nullopt, 900), process(8, 1, "/Applications/A.app", 100)},
         8,
         1000},
        {"no process has parent 1: first, even with a bundle",
         {process(7, 50, "/Applications/A.app", 900), process(8, 50, "/Applications/A.app", 100)},
         7,
         1000},
        {"first qualifying process wins over later ones",
         {process(7, 2, "/Applications/A.app", 3), process(8, 1, "/Applications/A.app", 2),
          process(9, 1, "/Applications/A.app", 1)},
         8,
         6},
        {"parent 1 without a bundle does not qualify",
         {process(7, 9, std::nullopt, 5), process(8, 1, std::nullopt, 5)},
         7,
         10},
    };
    for (const Case& c : cases) {
        // Only the process list varies between cases; the other group fields stay fixed.
        ProcGroup group{"g", "G", std::nullopt, c.processes};
        EXPECT_EQ(group.main().pid, c.mainPid) << c.what;
        EXPECT_EQ(group.totalMemory(), c.total) << c.what;
    }
}

// A default group has no processes: main() yields a record with pid 0, and the total is 0.
TEST(ProcGroup, EmptyGroupDoesNotCrash) {
    ProcGroup group;
    EXPECT_EQ(group.main().pid, 0);
    EXPECT_EQ(group.totalMemory(), 0u);
}

// A process is quittable only when it belongs to the given user, has a pid above 1 and is not the
// program's own pid. Protected names, matched case-sensitively, block it only when its name comes
// from the executable it runs.
TEST(ProcInfo, IsQuittable) {
    struct Case {
        const char* what;
        std::int32_t pid;
        std::uint32_t uid;
        std::string name;
        bool quittable;
        PathSource source = PathSource::executable;
    };
    const std::vector<Case> cases = {
        {"own user's ordinary process", 900, me, "node", true},
        {"another user's process", 900, 502, "node", false},
        {"root's process", 900, 0, "node", false},
        {"own user's Dock", 900, me, "Dock", false},
        {"root's Dock", 900, 0, "Dock", false},
        {"the program itself by pid", ownPid, me, "node", false},
        {"the program's executable name", 901, me, "Harrowfen", false},
        {"a Linux session process", 902, me, "gnome-shell", false},
        {"Finder is known but not protected", 903, me, "Finder", true},
        {"protected names are case-sensitive", 904, me, "dock", true},
        {"pid 1", 1, me, "node", false},
        {"pid 0", 0, me, "node", false},
        {"negative pid", -1, me, "node", false},
        {"pid 2 is an ordinary pid", 2, me, "node", true},
        // A name the process gave itself (its executable unreadable) is no
        // protected program's.
        {"own user's process calling itself gnome-shell", 905, me, "gnome-shell", true, PathSource::commandLine},
        {"own user's process with the kernel name Harrowfen", 906, me, "Harrowfen", true, PathSource::processName},
        {"root's process calling itself gnome-shell", 907, 0, "gnome-shell", false, PathSource::commandLine},
        {"own user's process calling itself the program, by pid", ownPid, me, "Harrowfen", false,
         PathSource::commandLine},
        // An executable's path that names another file than the one it runs
        // (replaced since, or in mounts of the process's own) is no checked name.
        {"own user's process whose dbus-daemon was replaced", 908, me, "dbus-daemon", true,
         PathSource::executableReplaced},
        {"own user's process at another file's path", 909, me, "dbus-daemon", true, PathSource::executableElsewhere},
        {"root's process at another file's path", 910, 0, "dbus-daemon", false, PathSource::executableElsewhere},
    };
    for (const Case& c : cases) {
        // Parent 1 and no bundle stay fixed; only pid, uid, name and source vary per case.
        ProcInfo p = process(c.pid, 1, std::nullopt);
        p.uid = c.uid;
        p.name = c.name;
        p.pathSource = c.source;
        // The uid and pid checks hold whatever the source: root's process with a self-given name,
        // and the program's own pid, stay unquittable.
        EXPECT_EQ(p.isQuittable(me, ownPid), c.quittable) << c.what;
    }
}
