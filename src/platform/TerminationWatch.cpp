#include "platform/TerminationWatch.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>

namespace harrowfen::platform {

namespace {

// The write end of the watch's socket pair, for the handler; -1 without a watch.
std::atomic<int> g_wakeFd{-1};
struct sigaction g_previous {};

extern "C" void onTermination(int) {
    const int saved = errno;
    const int fd = g_wakeFd.load();
    if (fd >= 0) {
        const char byte = 1;
        // A full socket already holds a wake-up: nothing is lost when this write fails.
        [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

}  // namespace

TerminationWatch::TerminationWatch(std::function<void()> quit, QObject* parent)
    : QObject(parent), m_quit(std::move(quit)) {
    if (!m_quit) m_quit = [] { QCoreApplication::quit(); };
    if (g_wakeFd.load() >= 0) return;  // another watch holds the signal
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, m_fds) != 0) return;
    g_wakeFd.store(m_fds[0]);
    struct sigaction action {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    if (::sigaction(SIGTERM, &action, &g_previous) != 0) {
        g_wakeFd.store(-1);
        return;
    }
    m_installed = true;
    m_notifier = new QSocketNotifier(m_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatch::drain);
}

TerminationWatch::~TerminationWatch() {
    if (m_installed) {
        ::sigaction(SIGTERM, &g_previous, nullptr);
        g_wakeFd.store(-1);
    }
    delete m_notifier;
    for (const int fd : m_fds) {
        if (fd >= 0) ::close(fd);
    }
}

void TerminationWatch::drain() {
    char bytes[64];
    while (::read(m_fds[1], bytes, sizeof bytes) > 0) {}
    m_quit();
}

}  // namespace harrowfen::platform
