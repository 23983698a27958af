#pragma once
// A child process of this test program that calls itself what the test says:
// `argv0` as the first argument of its command line and `name` as its kernel
// name, with its executable made unreadable to its own user
// (prctl(PR_SET_DUMPABLE, 0); see main.cpp). It ends when the object goes
// away (its standard input closes), and is reaped; a test signals it never.

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

extern char** environ;

namespace harrowfen::testing {

class SelfNamedProcess {
public:
    // `program`: this test program, by the path it was started from where
    // empty, else by the path the throwaway user starts it from (see
    // ThrowawayUser::startable).
    SelfNamedProcess(const std::string& argv0, const std::string& name, std::string program = {}) {
        if (program.empty()) {
            char self[PATH_MAX];
            const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self);
            if (length <= 0) return;
            program.assign(self, static_cast<std::size_t>(length));
        }
        int input[2], output[2];
        if (::pipe2(input, O_CLOEXEC) != 0) return;
        if (::pipe2(output, O_CLOEXEC) != 0) {
            ::close(input[0]);
            ::close(input[1]);
            return;
        }
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        ::posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        std::string first = argv0, flag = "--self-named", kernelName = name;
        char* argv[] = {first.data(), flag.data(), kernelName.data(), nullptr};
        if (::posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, environ) != 0) m_pid = -1;
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        // Ready once it has named itself: one byte, within 30 s.
        pollfd ready{output[0], POLLIN, 0};
        char byte;
        m_ready = m_pid > 0 && ::poll(&ready, 1, 30'000) == 1 && ::read(output[0], &byte, 1) == 1;
        ::close(output[0]);
    }
    ~SelfNamedProcess() {
        if (m_input >= 0) ::close(m_input);
        if (m_pid > 0)
            while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {}
    }
    SelfNamedProcess(const SelfNamedProcess&) = delete;
    SelfNamedProcess& operator=(const SelfNamedProcess&) = delete;

    pid_t pid() const { return m_pid; }
    bool ready() const { return m_ready; }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    bool m_ready = false;
};

}  // namespace harrowfen::testing
