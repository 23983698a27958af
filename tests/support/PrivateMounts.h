#pragma once
// A process of this test's user that holds a user and mount namespace of its
// own, made as `unshare -rm` makes them, in which `source` is bind-mounted
// over `target`: what any ordinary user can do where user namespaces are
// enabled. Its tree of mounts is reached from outside through root()
// (/proc/PID/root), so a program started as root() + target runs the file
// `source` while the kernel names it `target`. Where the namespace cannot be
// made (user namespaces disabled, a container that forbids them) `active()`
// is false and `error()` says why. The process ends, and is reaped, when the
// object goes.

#include <sys/types.h>

#include <string>

namespace harrowfen::testing {

class PrivateMounts {
public:
    PrivateMounts(const std::string& source, const std::string& target);
    ~PrivateMounts();
    PrivateMounts(const PrivateMounts&) = delete;
    PrivateMounts& operator=(const PrivateMounts&) = delete;

    bool active() const { return m_active; }
    const std::string& error() const { return m_error; }
    // "/proc/PID/root" of the holding process.
    std::string root() const { return "/proc/" + std::to_string(m_pid) + "/root"; }

private:
    pid_t m_pid = -1;
    int m_hold = -1;  // closed: the holder ends
    bool m_active = false;
    std::string m_error;
};

}  // namespace harrowfen::testing
