// A real process of the user that makes its executable unreadable and calls
// itself after a protected program, as the kernel shows it: to its own
// (ordinary) user, and to root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <optional>
#include <string>

#include "process/ProcessKnowledge.h"
#include "process/ProcessTable.h"
#include "process/SelfNamedProcess.h"
#include "support/ThrowawayUser.h"

using namespace harrowfen;
using harrowfen::testing::SelfNamedProcess;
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
