#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/ProcFs.h"
#include "platform/ProcessSignal.h"
#include "support/ChildProcess.h"

using namespace harrowfen::platform;
using harrowfen::testing::SleepingChild;

namespace {

ProcessIdentity identityOf(pid_t pid) {
    auto stat = procStat(pid);
    return {pid, static_cast<std::uint32_t>(::geteuid()), stat ? stat->startTime : 0};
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
        EXPECT_FALSE(signalSameProcess({pid, static_cast<std::uint32_t>(::geteuid()), 0}, 0)) << pid;
}
