#include "support/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/personality.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/ReadFile.h"

extern char** environ;

namespace harrowfen::testing {

namespace {

// Whether process `pid` sleeps, waiting for its input or its time: then the
// program it executed is in place (its name, its image), which it is not
// yet when its link names the new file (see awaitAsleep).
bool sleeping(pid_t pid) {
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && stat.compare(close, 3, ") S") == 0;
}

}  // namespace

SleepingChild::SleepingChild(const char* program) {
    std::string name = program;
    char seconds[] = "300";
    char* argv[] = {name.data(), seconds, nullptr};
    if (::posix_spawn(&m_pid, program, nullptr, nullptr, argv, environ) != 0) {
        m_pid = -1;
        return;
    }
    if (!awaitAsleep(m_pid, {name, seconds})) {
        ::kill(m_pid, SIGKILL);
        reap();
        m_pid = -1;
    }
}

SleepingChild::~SleepingChild() {
    if (m_pid > 1 && !m_reaped) {
        ::kill(m_pid, SIGKILL);
        reap();
    }
}

int SleepingChild::reap() {
    int status = 0;
    if (m_pid <= 1 || m_reaped) return status;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {}
    m_reaped = true;
    return status;
}

bool SleepingChild::running() {
    if (m_pid <= 1 || m_reaped) return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_reaped = true;
        return false;
    }
    return true;
}

bool awaitAsleep(pid_t pid, const std::vector<std::string>& argv) {
    std::string commandLine;
    for (const std::string& argument : argv) commandLine += argument + '\0';
    const std::string folder = "/proc/" + std::to_string(pid);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
        // The command line first: asleep after it showed, the process sleeps
        // in the program it names. The state is the first field after the
        // command name's last ')'.
        const bool named = readFile(folder + "/cmdline") == commandLine;
        const std::string stat = readFile(folder + "/stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos || stat.size() < close + 3) return false;  // gone
        const char state = stat[close + 2];
        if (state == 'Z' || state == 'X') return false;  // ended
        if (named && state == 'S') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

ExecutingChild::ExecutingChild(const std::string& shell, const std::string& script, const std::string& name,
                               bool noRandomize) {
    int input[2];
    if (::pipe2(input, O_CLOEXEC) != 0) return;
    // Everything the child needs is made before the fork: after it, the child
    // of a threaded test makes system calls only.
    std::string program = shell, flag = "-c", text = script, zero = name;
    char* argv[] = {program.data(), flag.data(), text.data(), zero.data(), nullptr};
    // PWD as the shell would set it: a shell without it adds it to what it
    // passes on, which moves the next program's stack.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view variable(*entry);
        if (!variable.starts_with("S=") && !variable.starts_with("PWD=")) environment.emplace_back(variable);
    }
    environment.push_back("S=" + script);
    char folder[PATH_MAX];
    if (::getcwd(folder, sizeof folder)) environment.push_back(std::string("PWD=") + folder);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const int persona = noRandomize ? ::personality(0xffffffff) : -1;
    m_pid = ::fork();
    if (m_pid == 0) {
        if (::dup2(input[0], STDIN_FILENO) < 0) ::_exit(126);
        if (noRandomize && (persona < 0 || ::personality(static_cast<unsigned long>(persona) | ADDR_NO_RANDOMIZE) < 0))
            ::_exit(126);
        ::execve(program.c_str(), argv, envp.data());
        ::_exit(127);
    }
    ::close(input[0]);
    m_input = input[1];
}

ExecutingChild::~ExecutingChild() {
    if (m_input >= 0) ::close(m_input);
    if (m_pid > 1 && !m_reaped) {
        ::kill(m_pid, SIGKILL);
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {}
    }
}

bool ExecutingChild::sendLine() { return m_input >= 0 && ::write(m_input, "\n", 1) == 1; }

bool ExecutingChild::waitUntilRunning(const std::string& path) const {
    struct stat wanted {};
    if (m_pid <= 1 || ::stat(path.c_str(), &wanted) != 0) return false;
    const std::string exe = "/proc/" + std::to_string(m_pid) + "/exe";
    for (int i = 0; i < 3000; ++i) {
        struct stat running {};
        if (::stat(exe.c_str(), &running) == 0 && running.st_dev == wanted.st_dev && running.st_ino == wanted.st_ino &&
            sleeping(m_pid))
            return true;
        ::usleep(10'000);
    }
    return false;
}

bool ExecutingChild::running() {
    if (m_pid <= 1 || m_reaped) return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_reaped = true;
        return false;
    }
    return true;
}

}  // namespace harrowfen::testing
