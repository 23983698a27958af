/*
 * Checks that lowering priority touches only the calling thread: a spawned thread lowers itself
 * and reads a nice value of at least 10, while the main thread's value stays unchanged.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include "platform/ThreadPriority.h"

TEST(ThreadPriority, LowersOnlyTheCallingThread) {
    // The kernel thread id is taken, not getpid(), because getpriority on a thread id reads that
    // one thread's nice value.
    const auto mainTid = static_cast<id_t>(::syscall(SYS_gettid));
    const int before = ::getpriority(PRIO_PROCESS, mainTid);
    int inside = 0;
    std::thread([&] {
        harrowfen::platform::lowerCurrentThreadPriority();
        inside = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)));
    }).join();
    EXPECT_GE(inside, 10);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, mainTid), before);
}
