#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "platform/ProcFs.h"
#include "platform/ProcessSignal.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

using namespace harrowfen::platform;
using harrowfen::testing::ExecutingChild;
using harrowfen::testing::SleepingChild;
using harrowfen::testing::TempFolder;

namespace {

ProcessIdentity identityOf(pid_t pid) {
    auto stat = procStat(pid);
    return {pid, static_cast<std::uint32_t>(::geteuid()), stat ? stat->startTime : 0, programFacts(pid)};
}

}  // namespace

TEST(ProcessSignal, SignalsTheRecordedProcess) {
    SleepingChild child;
    ASSERT_GT(child.pid(), 1);
    ASSERT_TRUE(signalSameProcess(identityOf(child.pid()), SIGTERM));
    const int status = child.reap();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
}

TEST(ProcessSignal, RefusesAnotherStartTimeOrOwner) {
    SleepingChild child;
    ASSERT_GT(child.pid(), 1);
    ProcessIdentity identity = identityOf(child.pid());
    ProcessIdentity later = identity;
    later.startTime += 1;
    EXPECT_FALSE(signalSameProcess(later, SIGKILL));
    ProcessIdentity otherOwner = identity;
    otherOwner.uid += 1;
    EXPECT_FALSE(signalSameProcess(otherOwner, SIGKILL));
    EXPECT_TRUE(child.running());
}

TEST(ProcessSignal, RefusesAnEndedProcess) {
    SleepingChild child;
    ASSERT_GT(child.pid(), 1);
    const ProcessIdentity identity = identityOf(child.pid());
    ::kill(child.pid(), SIGKILL);
    child.reap();
    EXPECT_FALSE(signalSameProcess(identity, SIGTERM));
}

TEST(ProcessSignal, RefusesPidsOfOneAndBelow) {
    // Returns before any system call: nothing is signalled.
    for (std::int32_t pid : {1, 0, -1, -42})
        EXPECT_FALSE(signalSameProcess({pid, static_cast<std::uint32_t>(::geteuid()), 0, ProgramFacts{}}, 0)) << pid;
}

// The pid and start time name the process, not its program: one chosen while
// it ran a shell may have executed another program since. It is not
// signalled then, nor when nothing of its program was recorded.
TEST(ProcessSignal, RefusesAProcessThatExecutedAnotherProgramSinceItWasChosen) {
    char sleep[PATH_MAX];
    ASSERT_NE(::realpath("/bin/sleep", sleep), nullptr);
    ExecutingChild child("/bin/sh", "read line; exec \"$0\" 300", sleep);
    ASSERT_GT(child.pid(), 1);
    const ProcessIdentity chosen = identityOf(child.pid());
    ASSERT_TRUE(chosen.program);
    ProcessIdentity unknown = chosen;
    unknown.program.reset();
    EXPECT_FALSE(signalSameProcess(unknown, 0)) << "nothing recorded of its program";

    ASSERT_TRUE(child.sendLine());
    ASSERT_TRUE(child.waitUntilRunning(sleep));
    EXPECT_FALSE(signalSameProcess(chosen, SIGKILL));
    EXPECT_TRUE(child.running());
    EXPECT_TRUE(signalSameProcess(identityOf(child.pid()), 0)) << "what it runs now, recorded now";
}

// A program of the same name placed at the same addresses (randomisation off,
// the same bytes from another file) shows in neither the name nor the image:
// the executable file tells it.
TEST(ProcessSignal, RefusesASameNamedProgramAtTheSameAddresses) {
    const TempFolder folder;
    char shell[PATH_MAX];
    ASSERT_NE(::realpath("/bin/sh", shell), nullptr);
    // Paths of one length, so that the new program's stack starts where the old one's did.
    const std::string first = folder.makeFolder("a") + "/sh";
    const std::string second = folder.makeFolder("b") + "/sh";
    for (const std::string& copy : {first, second}) {
        ASSERT_TRUE(std::filesystem::copy_file(shell, copy));
        std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    }
    ExecutingChild child(first, "read line; exec \"$0\" -c \"$S\" \"$0\"", second, true);
    ASSERT_GT(child.pid(), 1);
    ASSERT_TRUE(child.waitUntilRunning(first)) << "ADDR_NO_RANDOMIZE refused here?";
    const ProcessIdentity chosen = identityOf(child.pid());
    ASSERT_TRUE(chosen.program);

    ASSERT_TRUE(child.sendLine());
    ASSERT_TRUE(child.waitUntilRunning(second));
    const std::optional<ProgramFacts> now = programFacts(child.pid());
    ASSERT_TRUE(now);
    ASSERT_EQ(now->command, chosen.program->command);
    ASSERT_EQ(now->image, chosen.program->image) << "the same addresses: only the file differs";
    ASSERT_NE(now->executable, chosen.program->executable);
    EXPECT_FALSE(signalSameProcess(chosen, SIGKILL));
    EXPECT_TRUE(child.running());
}
