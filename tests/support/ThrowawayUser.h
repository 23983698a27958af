#pragma once
// An ordinary user made for one test and removed after it. Tests run as root,
// and root ignores file modes: a step that only file modes can fail (a
// read-only folder, a folder of another owner) runs as this user, in a child
// process that drops root's rights as setpriv --reuid --regid --clear-groups
// does. Where the tests do not run as root, useradd is missing or fails, or
// a child cannot become the new user, `active()` is false and the test skips
// with `error()`.
//
// The user may not enter the folders of the checkout, of the build or of
// $TMPDIR: any may lie below a folder of mode 0700 (root's home, a folder
// made by mktemp -d). What a step needs there reaches it through
// `reachableFolder()` and `startable()`.

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/TempFolder.h"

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

    // A new folder, still root's (give it with own()), in a place whose
    // folders above the user may enter: $TMPDIR, else /tmp, /var/tmp or
    // /dev/shm. None, and error() says why, where the user may enter none.
    std::unique_ptr<TempFolder> reachableFolder();

    // A path by which a step starts `program` wherever its file lies, valid
    // while this object lives: root opens the file before the user is taken,
    // and the path leads to the open file (/proc/self/fd/N), asking nothing
    // of the folders above it. Where the user may not execute the file itself
    // (a build made under umask 077, a mount without exec) the path leads to
    // a copy the user may execute. None, and error() says why, where there is
    // neither.
    std::optional<std::string> startable(const std::string& program);

private:
    // run(), and why the child could not become the user where it could not.
    std::optional<std::string> runAs(const std::function<std::string()>& step, std::string& failure) const;
    // Whether the user may access `path` in `mode` (access(2) as the user); a
    // reason when not.
    std::optional<std::string> deniedAsUser(const std::string& path, int mode) const;
    // Opens `path` for startable(): the path to the open file, or none.
    std::optional<std::string> openForStart(const std::string& path, std::string& why);

    std::string m_name;
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_added = false;
    bool m_active = false;
    std::string m_error;
    std::vector<int> m_programs;                        // open for startable()
    std::vector<std::unique_ptr<TempFolder>> m_copies;  // copies startable() made
};

}  // namespace harrowfen::testing
