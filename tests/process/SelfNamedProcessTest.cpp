// A real process of the user that makes its executable unreadable and calls
// itself after a protected program, as the kernel shows it: to its own
// (ordinary) user, and to root.
#include <gtest/gtest.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "process/ProcessKnowledge.h"
#include "process/ProcessTable.h"
#include "process/SelfNamedProcess.h"

extern char** environ;

using namespace harrowfen;
using harrowfen::testing::SelfNamedProcess;

namespace {

// Set in the environment of this program when it runs as the throwaway user.
constexpr const char* asOrdinaryUser = "HARROWFEN_TEST_AS_ORDINARY_USER";

struct ToolRun {
    int status = -1;  // the exit status; -1 when it could not start, was killed or overran
    std::string output;
};

// Runs `args` (an absolute path first) with `extraEnv` added to this
// program's environment; standard output and error are collected. A run
// still going after `seconds` is killed.
ToolRun run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}, int seconds = 120) {
    std::vector<std::string> argStore = args;
    std::vector<char*> argv;
    for (std::string& arg : argStore) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore(extraEnv);
    for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);

    ToolRun result;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    bool overran = false;
    for (;;) {
        pollfd readable{out[0], POLLIN, 0};
        if (::poll(&readable, 1, 100) == 1) {
            char buffer[4096];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n > 0) result.output.append(buffer, static_cast<std::size_t>(n));
            if (n == 0) break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            overran = true;
            ::kill(pid, SIGKILL);  // the child this test started
            break;
        }
    }
    ::close(out[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    if (!overran && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

// An ordinary user made for one test and removed with it.
class ThrowawayUser {
public:
    explicit ThrowawayUser(std::string name) : m_name(std::move(name)) {
        // Another test may hold the password file's lock for a moment.
        for (int attempt = 0; attempt < 50 && !m_made; ++attempt) {
            m_made =
                run({"/usr/sbin/useradd", "--no-create-home", "--user-group", "--shell", "/usr/sbin/nologin", m_name})
                    .status == 0;
            if (!m_made) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (const passwd* entry = m_made ? ::getpwnam(m_name.c_str()) : nullptr) {
            m_uid = entry->pw_uid;
            m_gid = entry->pw_gid;
        }
    }
    ~ThrowawayUser() {
        if (!m_made) return;
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (run({"/usr/sbin/userdel", m_name}).status == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "could not remove the user " << m_name;
    }
    ThrowawayUser(const ThrowawayUser&) = delete;
    ThrowawayUser& operator=(const ThrowawayUser&) = delete;

    bool valid() const { return m_made && m_uid != 0; }
    uid_t uid() const { return m_uid; }
    gid_t gid() const { return m_gid; }

private:
    std::string m_name;
    bool m_made = false;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
};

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
    if (::geteuid() != 0) GTEST_SKIP() << "makes a throwaway user: needs root";
    ThrowawayUser user("hf-selfnamed-" + std::to_string(::getpid()));
    ASSERT_TRUE(user.valid()) << "useradd failed";
    const ToolRun inner =
        run({"/usr/bin/setpriv", "--reuid=" + std::to_string(user.uid()), "--regid=" + std::to_string(user.gid()),
             "--clear-groups", "--", ownExecutable(), "--gtest_filter=SelfNamedProcessAsItsUser.*"},
            {std::string(asOrdinaryUser) + "=1"});
    EXPECT_EQ(inner.status, 0) << inner.output;
    EXPECT_NE(inner.output.find("[  PASSED  ] 1 test"), std::string::npos) << inner.output;
}

// Run by the test above, as the throwaway user.
TEST(SelfNamedProcessAsItsUser, ItsCommandLineNameIsNoCheckedPath) {
    if (!std::getenv(asOrdinaryUser)) GTEST_SKIP() << "runs as a throwaway user, started by the test above";
    ASSERT_NE(::geteuid(), 0u);
    SelfNamedProcess impostor("/usr/bin/pipewire", "pipewire");
    ASSERT_TRUE(impostor.ready());
    char link[PATH_MAX];
    ASSERT_LT(::readlink(("/proc/" + std::to_string(impostor.pid()) + "/exe").c_str(), link, sizeof link), 0)
        << "the kernel shows its own user the executable of a non-dumpable process";

    const platform::SystemContext context = thisProcess();
    const ProcessTable::Snapshot snapshot = ProcessTable::take(context);
    const ProcInfo* found = findPid(snapshot, impostor.pid());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->uid, context.uid);
    EXPECT_EQ(found->path, "/usr/bin/pipewire");
    EXPECT_EQ(found->name, "pipewire");
    EXPECT_EQ(found->pathSource, PathSource::commandLine);
    EXPECT_FALSE(found->bundlePath);
    EXPECT_TRUE(found->isQuittable(context.uid, context.pid)) << "a name it gave itself protects nothing";
    const ProcessExplanation e = ProcessKnowledge::explain(*found, findPid(snapshot, ::getpid()), nullptr, false,
                                                           std::nullopt, nullptr, {context.uid, context.pid, ""});
    EXPECT_EQ(e.what,
              "A process that calls itself /usr/bin/pipewire on its command line \u2014 its program file can't be "
              "read, so the name is unchecked.");
    EXPECT_TRUE(e.canQuit);
}
