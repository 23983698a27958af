#pragma once
// An ordinary user made for one test and removed after it. Tests run as root,
// and root ignores file modes: a step that only file modes can fail (a
// read-only folder, a folder of another owner) runs as this user, in a child
// process that drops root's rights as setpriv --reuid --regid --clear-groups
// does. Where the tests do not run as root, or useradd is missing or fails,
// `active()` is false and the test skips with `error()`.

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace harrowfen::testing {

class ThrowawayUser {
public:
    // The user's name is `prefix` and this process's id, so tests that run at
    // once never share one.
    explicit ThrowawayUser(const std::string& prefix);
    ~ThrowawayUser();
    ThrowawayUser(const ThrowawayUser&) = delete;
    ThrowawayUser& operator=(const ThrowawayUser&) = delete;

    bool active() const { return m_active; }
    const std::string& error() const { return m_error; }
    const std::string& name() const { return m_name; }
    uid_t uid() const { return m_uid; }
    gid_t gid() const { return m_gid; }

    // Gives `path` and everything below it to the user; links are changed
    // themselves, never followed.
    void own(const std::string& path) const;

    // Runs `step` in a child process that has become the user and returns the
    // text the step returned; none when the child could not become the user or
    // did not end normally. The step must not use the test's assertions: the
    // child's own failures would not reach the test.
    std::optional<std::string> run(const std::function<std::string()>& step) const;

private:
    std::string m_name;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_active = false;
    std::string m_error;
};

}  // namespace harrowfen::testing
