#include "support/ThrowawayUser.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace harrowfen::testing {

namespace {

// Runs a system tool quietly; its exit status, or -1 when it did not run.
int runTool(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// useradd and userdel fail while another one holds the password files'
// lock (status 1 or 10): tests of other programs may add users at the same time.
int runLocked(const std::vector<std::string>& arguments) {
    int status = -1;
    for (int attempt = 0; attempt < 50; ++attempt) {
        status = runTool(arguments);
        if (status != 1 && status != 10) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return status;
}

}  // namespace

ThrowawayUser::ThrowawayUser(const std::string& prefix) : m_name(prefix + std::to_string(::getpid())) {
    if (::geteuid() != 0) {
        m_error = "not root: the tests cannot make a user to run this step as";
        return;
    }
    const int status = runLocked({"/usr/sbin/useradd", "--no-create-home", "--user-group", "--shell",
                                  "/usr/sbin/nologin", "--comment", "Harrowfen test user", m_name});
    if (status != 0) {
        m_error = "useradd " + m_name + " failed with status " + std::to_string(status);
        return;
    }
    const passwd* entry = ::getpwnam(m_name.c_str());
    if (!entry) {
        m_error = "the new user " + m_name + " is not in the password file";
        return;
    }
    m_uid = entry->pw_uid;
    m_gid = entry->pw_gid;
    m_active = true;
}

ThrowawayUser::~ThrowawayUser() {
    if (m_active) runLocked({"/usr/sbin/userdel", m_name});
}

void ThrowawayUser::own(const std::string& path) const {
    namespace fs = std::filesystem;
    ::lchown(path.c_str(), m_uid, m_gid);
    if (!fs::is_directory(fs::symlink_status(path))) return;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
        ::lchown(entry.path().c_str(), m_uid, m_gid);
}

std::optional<std::string> ThrowawayUser::run(const std::function<std::string()>& step) const {
    if (!m_active) return std::nullopt;
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(m_gid, m_gid, m_gid) != 0 ||
            ::setresuid(m_uid, m_uid, m_uid) != 0 || ::geteuid() != m_uid)
            ::_exit(3);
        std::string text;
        try {
            text = step();
        } catch (...) {
            ::_exit(4);
        }
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(pipeFds[1], text.data() + done, text.size() - done);
            if (n <= 0) ::_exit(5);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

}  // namespace harrowfen::testing
