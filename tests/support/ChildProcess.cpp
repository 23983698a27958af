#include "support/ChildProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "support/ReadFile.h"

extern char** environ;

namespace harrowfen::testing {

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

}  // namespace harrowfen::testing
