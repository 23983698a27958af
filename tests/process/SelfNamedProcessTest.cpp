// A real process of the user that makes its executable unreadable and calls
// itself after a protected program, as the kernel shows it: to its own
// (ordinary) user, and to root; and processes whose executable's path names
// another file than the one they run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "process/ProcessKnowledge.h"
#include "process/ProcessTable.h"
#include "process/SelfNamedProcess.h"
#include "support/ChildProcess.h"
#include "support/PrivateMounts.h"
#include "support/TempFolder.h"
#include "support/ThrowawayUser.h"

using namespace harrowfen;
using harrowfen::testing::PrivateMounts;
using harrowfen::testing::SelfNamedProcess;
using harrowfen::testing::SleepingChild;
using harrowfen::testing::TempFolder;
using harrowfen::testing::ThrowawayUser;

namespace {

std::string ownExecutable() {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return length > 0 ? std::string(self, static_cast<std::size_t>(length)) : std::string();
}

platform::SystemContext thisProcess() {
    platform::SystemContext context;
    context.uid = static_cast<std::uint32_t>(::geteuid());
    context.pid = static_cast<std::int32_t>(::getpid());
    return context;
}

const ProcInfo* findPid(const ProcessTable::Snapshot& snapshot, pid_t pid) {
    for (const ProcInfo& p : snapshot.processes)
        if (p.pid == pid) return &p;
    return nullptr;
}

}  // namespace

// Root may look at every process: the executable of a non-dumpable process is
// still shown, and the process is what it is, whatever it calls itself.
TEST(SelfNamedProcess, ToRootItsExecutableStillShows) {
    if (::geteuid() != 0) GTEST_SKIP() << "what root sees";
    SelfNamedProcess impostor("/usr/bin/pipewire", "pipewire");
    ASSERT_TRUE(impostor.ready());
    const ProcessTable::Snapshot snapshot = ProcessTable::take(thisProcess());
    const ProcInfo* found = findPid(snapshot, impostor.pid());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->path, ownExecutable());
    EXPECT_EQ(found->pathSource, PathSource::executable);
    EXPECT_NE(found->name, "pipewire");
    EXPECT_TRUE(found->isQuittable(thisProcess().uid, thisProcess().pid));
}

// Its own user may not read the link: the path is what the command line
// says, and is treated as the process's own word.
TEST(SelfNamedProcess, ToItsOwnUserItIsWhatItCallsItselfAndNoMore) {
    ThrowawayUser user("hf_selfnamed_");
    if (!user.active()) GTEST_SKIP() << user.error();
    // The user may not enter the folders of the build.
    const std::optional<std::string> program = user.startable(ownExecutable());
    if (!program) GTEST_SKIP() << user.error();
    // As the user: what the snapshot and the explanation make of the process.
    const std::optional<std::string> seen = user.run([&] {
        SelfNamedProcess impostor("/usr/bin/pipewire", "pipewire", *program);
        if (!impostor.ready()) return std::string("the process did not start");
        char link[PATH_MAX];
        if (::readlink(("/proc/" + std::to_string(impostor.pid()) + "/exe").c_str(), link, sizeof link) >= 0)
            return std::string("the kernel shows its own user the executable of a non-dumpable process");
        const platform::SystemContext context = thisProcess();
        const ProcessTable::Snapshot snapshot = ProcessTable::take(context);
        const ProcInfo* found = findPid(snapshot, impostor.pid());
        if (!found) return std::string("not listed");
        const ProcessExplanation e = ProcessKnowledge::explain(*found, findPid(snapshot, ::getpid()), nullptr, false,
                                                               std::nullopt, nullptr, {context.uid, context.pid, ""});
        const auto yes = [](bool value) { return std::string(value ? "yes" : "no"); };
        return "mine: " + yes(found->uid == context.uid) + "\npath: " + found->path + "\nname: " + found->name +
               "\nfrom the command line: " + yes(found->pathSource == PathSource::commandLine) +
               "\nbundle: " + yes(found->bundlePath.has_value()) +
               "\nquittable: " + yes(found->isQuittable(context.uid, context.pid)) + "\nwhat: " + e.what +
               "\ncan quit: " + yes(e.canQuit);
    });
    // A name it gave itself protects nothing and picks no explanation.
    EXPECT_EQ(seen,
              "mine: yes\npath: /usr/bin/pipewire\nname: pipewire\nfrom the command line: yes\nbundle: no\n"
              "quittable: yes\nwhat: A process that calls itself /usr/bin/pipewire on its command line \u2014 its "
              "program file can't be read, so the name is unchecked.\ncan quit: yes");
}

// The executable's link names the path the process itself would look up. A
// process of the user can make that path name a protected program while it
// runs a file of its own: bind-mounted over the program's path in a mount
// namespace of its own and started through /proc/HOLDER/root (as `unshare
// -rm` lets any user do), or removed since it started, or a file merely named
// with the kernel's deleted mark. As its own (ordinary) user sees it, each is
// what it runs: no message bus, and quittable.
TEST(SelfNamedProcess, AnExecutablePathThatNamesAnotherFileHereIsUnchecked) {
    ThrowawayUser user("hf_execpath_");
    if (!user.active()) GTEST_SKIP() << user.error();
    const TempFolder folder;
    const std::string named = folder / "dbus-daemon (deleted)";
    const std::string installed = folder / "dbus-daemon";
    for (const std::string& copy : {named, installed, installed + ".new"})
        ASSERT_TRUE(std::filesystem::copy_file("/bin/sleep", copy));
    user.own(folder.path());

    const std::optional<std::string> seen = user.run([&]() -> std::string {
        const platform::SystemContext context = thisProcess();
        const PrivateMounts mounts("/bin/sleep", "/usr/bin/dbus-daemon");
        if (!mounts.active()) return "skip: no mount namespace of the user's own: " + mounts.error();
        const SleepingChild bound((mounts.root() + "/usr/bin/dbus-daemon").c_str());
        const SleepingChild literal(named.c_str());
        const SleepingChild replaced(installed.c_str());
        if (bound.pid() <= 0 || literal.pid() <= 0 || replaced.pid() <= 0) return "a fixture did not start";
        // An update puts a new file in its place; the process runs the old one.
        if (::rename((installed + ".new").c_str(), installed.c_str()) != 0) return "the file was not replaced";
        // Each has executed its file once its link names it.
        const auto linked = [](pid_t pid, const std::string& tail) {
            char link[PATH_MAX];
            for (int i = 0; i < 3000; ++i, ::usleep(10'000)) {
                const ssize_t n = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), link, sizeof link);
                if (n > 0 && std::string_view(link, static_cast<std::size_t>(n)).ends_with(tail)) return true;
            }
            return false;
        };
        if (!linked(bound.pid(), "/usr/bin/dbus-daemon") || !linked(literal.pid(), "dbus-daemon (deleted)") ||
            !linked(replaced.pid(), "/dbus-daemon (deleted)"))
            return "a fixture's link never named its path";

        const ProcessTable::Snapshot snapshot = ProcessTable::take(context);
        const ProcInfo* parent = findPid(snapshot, ::getpid());
        std::string report;
        for (const auto& [label, pid] : {std::pair{"bound", bound.pid()}, std::pair{"literal", literal.pid()},
                                         std::pair{"replaced", replaced.pid()}}) {
            const ProcInfo* found = findPid(snapshot, pid);
            if (!found) return std::string(label) + ": not listed";
            const ProcessExplanation e = ProcessKnowledge::explain(*found, parent, nullptr, false, std::nullopt,
                                                                   nullptr, {context.uid, context.pid, ""});
            const auto yes = [](bool value) { return std::string(value ? "yes" : "no"); };
            report += std::string(label) + ": " + found->path + " | checked: " + yes(found->pathChecked()) +
                      " | name: " + found->name + " | quittable: " + yes(found->isQuittable(context.uid, context.pid)) +
                      " | risky: " + yes(e.safety == Safety::risky) + " | what: " + e.what + "\n";
        }
        return report;
    });
    ASSERT_TRUE(seen);
    if (seen->starts_with("skip: ")) GTEST_SKIP() << seen->substr(6);
    EXPECT_EQ(*seen,
              "bound: /usr/bin/dbus-daemon | checked: no | name: dbus-daemon | quittable: yes | risky: no | what: A "
              "process started from /usr/bin/dbus-daemon as it sees its files \u2014 here that path is another file "
              "or none (it runs with mounts of its own, as in a container or sandbox), so the name is unchecked.\n"
              "literal: " +
                  named +
                  " | checked: yes | name: dbus-daemon (deleted) | quittable: yes | risky: no | what: Process at " +
                  named +
                  ".\n"
                  "replaced: " +
                  installed +
                  " | checked: no | name: dbus-daemon | quittable: yes | risky: no | what: A process started from " +
                  installed +
                  " \u2014 that file was replaced or removed since (an update does this), so the name is unchecked.\n");
}
