// The tests' throwaway user reaches what a step needs wherever the checkout,
// the build and $TMPDIR lie: below folders of mode 0700 (root's home, a
// folder made by mktemp -d), which the user may not enter.
#include "support/ThrowawayUser.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "support/TempFolder.h"

extern char** environ;

namespace harrowfen::testing {
namespace {

namespace fs = std::filesystem;

// Starts `program` as a shell that exits with 7: "exit 7", or why not.
std::string startShell(const std::string& program) {
    std::string name = "sh", flag = "-c", script = "exit 7";
    char* argv[] = {name.data(), flag.data(), script.data(), nullptr};
    pid_t pid = -1;
    if (const int error = ::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ))
        return std::strerror(error);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    return WIFEXITED(status) ? "exit " + std::to_string(WEXITSTATUS(status)) : "killed";
}

TEST(ThrowawayUser, StartsAProgramThatLiesWhereTheUserMayNotGo) {
    ThrowawayUser user("hf_reach_");
    if (!user.active()) GTEST_SKIP() << user.error();
    // Root's folder of mode 0700, as mkdtemp makes it, with copies of the
    // shell: one everyone may execute, one only root may.
    const TempFolder hidden;
    ASSERT_EQ(fs::status(hidden.path()).permissions(), fs::perms::owner_all);
    char shell[PATH_MAX];
    ASSERT_NE(::realpath("/bin/sh", shell), nullptr);
    struct Case {
        const char* what;
        mode_t mode;
    };
    for (const Case& c : {Case{"a program everyone may execute", 0755}, Case{"a program of mode 0700", 0700}}) {
        const std::string program = hidden / ("sh-" + std::to_string(c.mode));
        fs::copy_file(shell, program);
        ASSERT_EQ(::chmod(program.c_str(), c.mode), 0);
        EXPECT_EQ(user.run([&] { return startShell(program); }), std::strerror(EACCES))
            << c.what << ": by its own path the user cannot start it";
        const std::optional<std::string> startable = user.startable(program);
        ASSERT_TRUE(startable) << c.what << ": " << user.error();
        EXPECT_EQ(user.run([&] { return startShell(*startable); }), "exit 7") << c.what;
    }
}

TEST(ThrowawayUser, MakesFoldersTheUserMayEnterWhenTmpdirIsAFolderOfRoots) {
    ThrowawayUser user("hf_reach_");
    if (!user.active()) GTEST_SKIP() << user.error();
    const TempFolder hidden;
    const ScopedEnv tmpdir("TMPDIR", hidden.path().c_str());
    const std::unique_ptr<TempFolder> folder = user.reachableFolder();
    ASSERT_TRUE(folder) << user.error();
    const std::string file = folder->writeFile("file.txt", "text");
    user.own(folder->path());
    EXPECT_EQ(user.run([&] { return std::to_string(::access(file.c_str(), R_OK | W_OK)); }), "0");
}

}  // namespace
}  // namespace harrowfen::testing
