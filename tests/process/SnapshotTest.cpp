#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "process/ProcessTable.h"
#include "support/ChildProcess.h"

using namespace harrowfen;
using harrowfen::testing::SleepingChild;

namespace {

platform::SystemContext thisProcess() {
    platform::SystemContext context;
    context.uid = static_cast<std::uint32_t>(::geteuid());
    context.pid = static_cast<std::int32_t>(::getpid());
    return context;
}

}  // namespace

TEST(Snapshot, FindsAChildOfThisTest) {
    SleepingChild child;
    ASSERT_GT(child.pid(), 1);
    char real[PATH_MAX];
    ASSERT_NE(::realpath("/bin/sleep", real), nullptr);

    const ProcessTable::Snapshot snapshot = ProcessTable::take(thisProcess());
    const ProcInfo* found = nullptr;
    for (const ProcInfo& p : snapshot.processes)
        if (p.pid == child.pid()) found = &p;
    ASSERT_NE(found, nullptr) << snapshot.processes.size() << " processes";
    EXPECT_EQ(found->name, "sleep");
    EXPECT_EQ(found->path, real);
    EXPECT_GT(found->memory, 0u);
    EXPECT_EQ(found->ppid, ::getpid());
    EXPECT_EQ(found->uid, static_cast<std::uint32_t>(::geteuid()));
    EXPECT_EQ(found->responsiblePID, found->pid);
    EXPECT_TRUE(snapshot.startTimes.count(child.pid()));
    for (const ProcInfo& p : snapshot.processes) {
        EXPECT_NE(p.name, "kthreadd");
        EXPECT_GE(p.cpu, 0.0) << p.name;
    }
    // The snapshot starts no process of its own: the sleeper is this
    // process's only child.
    for (const ProcInfo& p : snapshot.processes) {
        if (p.ppid == ::getpid()) {
            EXPECT_EQ(p.pid, child.pid()) << p.name;
        }
    }
}
