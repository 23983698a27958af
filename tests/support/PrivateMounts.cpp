/*
 * Forks a holder process that enters new user and mount namespaces and makes the bind mount there.
 * It reports one answer over `report`, and the constructor blocks until that pipe closes. It then
 * waits on `held`, whose write end the object keeps, so closing that end ends the holder, which
 * the destructor reaps.
 */
#include "support/PrivateMounts.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace harrowfen::testing {

namespace {

bool writeText(const char* path, const char* text) {
    // Writes the text in a single call; true only when every byte went.
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const auto length = static_cast<ssize_t>(std::strlen(text));
    const bool written = ::write(fd, text, static_cast<std::size_t>(length)) == length;
    ::close(fd);
    return written;
}

// In the forked holder: the namespaces, the mount, then the answer ("" or
// the failed step and its reason) on `report`.
[[noreturn]] void hold(const char* source, const char* target, int report, int held) {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    char message[256] = "";
    char uidMap[64], gidMap[64];
    // Maps namespace uid 0 to the caller's uid, one id wide: for uid 1000 the line is "0 1000 1".
    std::snprintf(uidMap, sizeof uidMap, "0 %u 1", static_cast<unsigned>(uid));
    std::snprintf(gidMap, sizeof gidMap, "0 %u 1", static_cast<unsigned>(gid));
    const char* step = nullptr;
    // A process that changed its user ids (a test's step run as another
    // user) is no longer dumpable, and then its /proc files, the id maps
    // among them, belong to root. As `unshare` after an exec, it is.
    if (::prctl(PR_SET_DUMPABLE, 1) != 0)
        step = "prctl(PR_SET_DUMPABLE)";
    else if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        step = "unshare(CLONE_NEWUSER | CLONE_NEWNS)";
    else if (!writeText("/proc/self/setgroups", "deny") || !writeText("/proc/self/uid_map", uidMap) ||
             !writeText("/proc/self/gid_map", gidMap))
        step = "the user namespace's id maps";
    else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        step = "making the mounts private";
    else if (::mount(source, target, nullptr, MS_BIND, nullptr) != 0)
        step = "the bind mount";
    // errno still belongs to the failed step, since no call runs between that step and here.
    if (step) std::snprintf(message, sizeof message, "%s: %s", step, std::strerror(errno));
    // The terminating zero is sent too, so success arrives as a single zero byte.
    const auto length = static_cast<ssize_t>(std::strlen(message) + 1);
    if (::write(report, message, static_cast<std::size_t>(length)) != length) ::_exit(1);
    ::close(report);
    char byte;
    // Blocks until the parent closes its end of `held`, keeping the namespaces and the mount alive
    // until then.
    while (::read(held, &byte, 1) > 0) {}
    ::_exit(0);
}

}  // namespace

PrivateMounts::PrivateMounts(const std::string& source, const std::string& target) {
    int report[2], held[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        m_error = std::strerror(errno);
        return;
    }
    if (::pipe2(held, O_CLOEXEC) != 0) {
        m_error = std::strerror(errno);
        ::close(report[0]);
        ::close(report[1]);
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(report[0]);
        ::close(held[1]);
        hold(source.c_str(), target.c_str(), report[1], held[0]);
    }
    ::close(report[1]);
    ::close(held[0]);
    // Stored even when fork failed, so the destructor still closes it.
    m_hold = held[1];
    if (m_pid < 0) {
        m_error = std::strerror(errno);
        ::close(report[0]);
        return;
    }
    std::string answer;
    char buffer[256];
    ssize_t n;
    // Reads to end of file and retries interrupted reads; the holder closing `report` or exiting
    // ends the loop.
    while ((n = ::read(report[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0) answer.append(buffer, static_cast<std::size_t>(n));
    ::close(report[0]);
    // Nothing read means the holder exited before answering; a first byte of zero means success,
    // and any other answer is a message up to its zero.
    if (answer.empty()) {
        m_error = "the holding process ended";
    } else if (answer.front() != '\0') {
        m_error = answer.substr(0, answer.find('\0'));
    } else {
        m_active = true;
    }
}

PrivateMounts::~PrivateMounts() {
    if (m_hold >= 0) ::close(m_hold);
    // Reaped only after m_hold is closed, which is what lets the holder's read loop end.
    if (m_pid > 0)
        while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {}
}

}  // namespace harrowfen::testing
