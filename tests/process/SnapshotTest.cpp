#include <gtest/gtest.h>
#include <unistd.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include "process/ProcessTable.h"
#include "support/ChildProcess.h"
#include "support/ReadFile.h"
#include "support/TempFolder.h"

extern char** environ;

using namespace harrowfen;
using harrowfen::testing::SleepingChild;
using harrowfen::testing::TempFolder;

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

// A shell that executes another shell, of the same name, from another folder:
// the next snapshot shows the new program's path.
TEST(Snapshot, AProcessThatExecutesASameNamedProgramShowsTheNewPath) {
    TempFolder folder;
    char shell[PATH_MAX];
    ASSERT_NE(::realpath("/bin/sh", shell), nullptr);
    const std::string first = folder.makeFolder("first") + "/sh";
    const std::string second = folder.makeFolder("second") + "/sh";
    for (const std::string& copy : {first, second}) {
        ASSERT_TRUE(std::filesystem::copy_file(shell, copy));
        std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
    }
    // Each shell waits for a line on its standard input.
    const std::string script = "read line; exec " + second + " -c 'read line'";
    int input[2];
    ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    std::string program = first, flag = "-c";
    char* argv[] = {program.data(), flag.data(), const_cast<char*>(script.c_str()), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawn(&pid, first.c_str(), &actions, nullptr, argv, environ), 0);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    const auto linkOf = [pid] {
        char link[PATH_MAX];
        const ssize_t n = ::readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), link, sizeof link);
        return n > 0 ? std::string(link, static_cast<std::size_t>(n)) : std::string();
    };
    const auto pathIn = [pid](const ProcessTable::Snapshot& snapshot) {
        for (const ProcInfo& p : snapshot.processes)
            if (p.pid == pid) return p.path;
        return std::string();
    };

    ProcessTable::KnownProcesses known;
    ASSERT_TRUE(harrowfen::testing::awaitAsleep(pid, {first, "-c", script}));
    EXPECT_EQ(pathIn(ProcessTable::take(thisProcess(), &known)), first);
    const auto before = platform::procStat(pid);
    ASSERT_EQ(::write(input[1], "\n", 1), 1);
    ASSERT_TRUE(harrowfen::testing::awaitAsleep(pid, {second, "-c", "read line"}));
    ASSERT_EQ(linkOf(), second);
    const auto after = platform::procStat(pid);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->command, before->command) << "the same kernel name";
    if (harrowfen::testing::readFile("/proc/sys/kernel/randomize_va_space") != "0\n") {
        EXPECT_NE(after->image, before->image) << "a new program image at new addresses";
    }
    EXPECT_EQ(pathIn(ProcessTable::take(thisProcess(), &known)), second);

    ::close(input[1]);  // the second shell reads its line's end and exits
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
}
