#include "platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>

#include "platform/UniqueFd.h"

extern char** environ;

namespace harrowfen::platform {

namespace {

using Clock = std::chrono::steady_clock;

// A tool's end is noticed at most this late.
constexpr std::chrono::milliseconds kCheckInterval{20};
// Longest time limit honoured (about 31 years); larger ones are treated as this.
constexpr double kMaxTimeoutSeconds = 1e9;

// A pipe whose ends are both above 2, so that making them the child's 1 and 2
// can never overwrite one another, even when the program runs with 0-2 closed.
bool makePipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    for (UniqueFd* end : {&readEnd, &writeEnd})
        if (end->get() <= 2) end->reset(::fcntl(end->get(), F_DUPFD_CLOEXEC, 3));
    return readEnd.valid() && writeEnd.valid();
}

std::vector<std::string> childEnvironment(const ProcessOptions& options) {
    auto nameOf = [](std::string_view entry) { return entry.substr(0, entry.find('=')); };
    auto overridden = [&](std::string_view name) {
        for (const std::string& unset : options.unsetEnvironment)
            if (name == unset) return true;
        for (const auto& [key, value] : options.setEnvironment)
            if (name == key) return true;
        return false;
    };
    std::vector<std::string> result;
    for (char** entry = environ; entry && *entry; ++entry)
        if (!overridden(nameOf(*entry))) result.emplace_back(*entry);
    for (const auto& [key, value] : options.setEnvironment) result.push_back(key + "=" + value);
    return result;
}

int statusOf(int waitStatus) {
    if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
    if (WIFSIGNALED(waitStatus)) return WTERMSIG(waitStatus);
    return -1;
}

int millisecondsUntil(Clock::time_point when) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now());
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, kCheckInterval.count()));
}

class Run {
public:
    Run(UniqueFd& out, UniqueFd& err, std::string& output) : m_out(out), m_err(err), m_output(output) {}

    // Reads what is ready on both pipes, once each; closes a pipe at its end.
    void readReady() {
        readOnce(m_out, true);
        readOnce(m_err, false);
    }

    // Everything already in the pipes, stopping at the deadline (a process
    // left behind may keep writing).
    void drain(Clock::time_point deadline) {
        while ((m_out.get() >= 0 || m_err.get() >= 0) && Clock::now() < deadline) {
            bool more = readOnce(m_out, true);
            more = readOnce(m_err, false) || more;
            if (!more) break;
        }
    }

    // Waits up to `ms` for output; at once when nothing is open.
    void waitForOutput(int ms) {
        std::array<pollfd, 2> fds{};
        nfds_t count = 0;
        for (UniqueFd* fd : {&m_out, &m_err})
            if (fd->get() >= 0) fds[count++] = {fd->get(), POLLIN, 0};
        ::poll(count ? fds.data() : nullptr, count, ms);
    }

private:
    // True when bytes were read.
    bool readOnce(UniqueFd& fd, bool keep) {
        if (fd.get() < 0) return false;
        ssize_t n = ::read(fd.get(), m_buffer.data(), m_buffer.size());
        if (n > 0) {
            if (keep) m_output.append(m_buffer.data(), static_cast<std::size_t>(n));
            return true;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) fd.reset();
        return false;
    }

    UniqueFd& m_out;
    UniqueFd& m_err;
    std::string& m_output;
    std::array<char, 65536> m_buffer{};
};

}  // namespace

ProcessRun runProcess(const std::string& executable, const std::vector<std::string>& arguments, double timeoutSeconds,
                      const ProcessOptions& options) {
    ProcessRun result;
    if (executable.empty() || executable.front() != '/') return result;

    UniqueFd outRead, outWrite, errRead, errWrite;
    if (!makePipe(outRead, outWrite) || !makePipe(errRead, errWrite)) return result;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, outWrite.get(), 1);
    posix_spawn_file_actions_adddup2(&actions, errWrite.get(), 2);
    // Descriptors the program opened without O_CLOEXEC must not reach the tool.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals, defaults;
    sigemptyset(&noSignals);
    sigemptyset(&defaults);
    for (int sig :
         {SIGPIPE, SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2, SIGTSTP, SIGTTIN, SIGTTOU})
        sigaddset(&defaults, sig);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setpgroup(&attributes, 0);  // its own group, so the limit reaches its children
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &defaults);

    std::vector<std::string> argStrings;
    argStrings.reserve(arguments.size() + 1);
    argStrings.push_back(executable);
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& arg : argStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = childEnvironment(options);
    std::vector<char*> envp;
    for (std::string& entry : envStrings) envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = -1;
    const Clock::time_point launch = Clock::now();
    const int spawnError = ::posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawnError != 0) return result;  // glibc reports a failed exec here too
    result.started = true;
    result.pid = pid;
    outWrite.reset();
    errWrite.reset();
    ::fcntl(outRead.get(), F_SETFL, O_NONBLOCK);
    ::fcntl(errRead.get(), F_SETFL, O_NONBLOCK);

    double limit = std::isnan(timeoutSeconds) ? 0.0 : std::clamp(timeoutSeconds, 0.0, kMaxTimeoutSeconds);
    const Clock::time_point deadline =
        launch + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limit));

    Run run(outRead, errRead, result.output);
    int waitStatus = 0;
    for (;;) {
        const pid_t waited = ::waitpid(pid, &waitStatus, WNOHANG);
        if (waited == pid) {
            run.drain(deadline);
            result.status = statusOf(waitStatus);
            return result;
        }
        if (waited < 0 && errno != EINTR) return result;  // reaped elsewhere: status unknown (-1)
        if (options.stopRequested && options.stopRequested()) {
            result.stopped = true;
            break;
        }
        if (Clock::now() >= deadline) {
            result.timedOut = true;
            break;
        }
        run.waitForOutput(millisecondsUntil(deadline));
        run.readReady();
    }

    // The limit passed, or a stop was asked, while the tool runs. Reading
    // stops here; closing the pipes also lets a tool that writes on meet EPIPE.
    outRead.reset();
    errRead.reset();
    // The pid is not reaped yet, so it and its group id are still ours to signal.
    ::kill(-pid, SIGTERM);
    ::kill(pid, SIGTERM);
    const Clock::time_point graceEnd = Clock::now() + options.terminateGrace;
    std::optional<int> endStatus;
    for (;;) {
        const pid_t waited = ::waitpid(pid, &waitStatus, WNOHANG);
        if (waited == pid) {
            endStatus = statusOf(waitStatus);
            break;
        }
        if (waited < 0 && errno != EINTR) break;  // reaped elsewhere: status unknown
        if (Clock::now() >= graceEnd) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            pid_t killed;
            while ((killed = ::waitpid(pid, &waitStatus, 0)) < 0 && errno == EINTR) {}
            if (killed == pid) endStatus = statusOf(waitStatus);
            break;
        }
        ::poll(nullptr, 0, static_cast<int>(kCheckInterval.count()));
    }
    result.status = endStatus.value_or(-1);
    if (result.status == 0) result.status = SIGTERM;
    return result;
}

}  // namespace harrowfen::platform
