#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "process/ProcessTable.h"
#include "support/ChildProcess.h"

using namespace harrowfen;
using harrowfen::testing::SleepingChild;

TEST(Snapshot, FindsAChildOfThisTest) {
    SleepingChild child;
    ASSERT_GT(child.pid(), 1);
    char real[PATH_MAX];
    ASSERT_NE(::realpath("/bin/sleep", real), nullptr);

    const ProcessTable::Snapshot snapshot = ProcessTable::take();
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
    for (const ProcInfo& p : snapshot.processes) EXPECT_NE(p.name, "kthreadd");
}

TEST(Snapshot, PsThatCannotRunGivesNothing) {
    EXPECT_TRUE(ProcessTable::take("/nonexistent/ps").processes.empty());
    EXPECT_TRUE(ProcessTable::take("/bin/false").processes.empty());
}
