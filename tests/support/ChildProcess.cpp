#include "support/ChildProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string>

extern char** environ;

namespace harrowfen::testing {

SleepingChild::SleepingChild(const char* program) {
    std::string name = program;
    char seconds[] = "300";
    char* argv[] = {name.data(), seconds, nullptr};
    if (::posix_spawn(&m_pid, program, nullptr, nullptr, argv, environ) != 0) m_pid = -1;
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

}  // namespace harrowfen::testing
