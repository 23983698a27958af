/*
 * Makes a throwaway system user with useradd and runs test steps as that user in forked children.
 * The constructor adds the user, copies its ids from the password file, then proves with a trial
 * runAs() that a child can switch to them; only then is m_active set, and run(), reachableFolder()
 * and startable() do nothing without it. runAs() brings the step's text back through a pipe and
 * reads the child's exit status: 3 for a failed switch, 4 for a thrown step, 5 for a failed write.
 * The destructor closes what startable() opened and removes the user once it was added.
 */
#include "support/ThrowawayUser.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace harrowfen::testing {

namespace {

constexpr const char* kUserAdd = "/usr/sbin/useradd";

// Runs a system tool quietly; its exit status, or -1 when it did not run.
int runTool(std::vector<std::string> arguments) {
    // posix_spawn wants mutable char pointers, so argv points into `arguments`, taken by value so
    // the strings outlive the spawn.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // In the child, descriptors 1 and 2 are reopened on /dev/null so the tools print nothing into
    // the test's output; stdin is left as it is.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // posix_spawn does no PATH search, so argv[0] must be the tool's full path.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    // A nonzero return is an error number: the tool never started.
    if (spawned != 0) return -1;
    int status = 0;
    // waitpid is retried when a signal interrupts it; any other error gives -1.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    // A tool killed by a signal also gives -1, never a status a caller could mistake for an exit
    // code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// useradd and userdel fail while another one holds the password files'
// lock (status 1 or 10): tests of other programs may add users at the same time.
int runLocked(const std::vector<std::string>& arguments) {
    int status = -1;
    // Up to 50 attempts 100 ms apart, about 5 s, retried only on status 1 or 10; the last status
    // is returned, so a lock still held at the end shows as 1 or 10.
    for (int attempt = 0; attempt < 50; ++attempt) {
        status = runTool(arguments);
        if (status != 1 && status != 10) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return status;
}

// The places for folders of the user's, in order: $TMPDIR where it is set.
std::vector<std::string> tempPlaces() {
    std::vector<std::string> places;
    const char* tmpdir = std::getenv("TMPDIR");
    // Only an absolute $TMPDIR is taken; an empty or relative one is skipped.
    if (tmpdir && tmpdir[0] == '/') places.emplace_back(tmpdir);
    // A fixed place equal to $TMPDIR is not added twice: TMPDIR=/tmp gives /tmp, /var/tmp,
    // /dev/shm, and TMPDIR=/var/tmp gives /var/tmp, /tmp, /var/tmp, /dev/shm.
    for (const char* place : {"/tmp", "/var/tmp", "/dev/shm"})
        if (places.empty() || places.front() != place) places.emplace_back(place);
    return places;
}

// The child's side of run(): a failure to become the user is told through
// the pipe, with exit status 3.
[[noreturn]] void failToBecome(int pipe, const char* call) {
    const std::string text = std::string(call) + ": " + std::strerror(errno);
    // A failed write is ignored: the exit status 3 still tells the parent the switch failed.
    if (::write(pipe, text.data(), text.size()) < 0) {}
    ::_exit(3);
}

}  // namespace

ThrowawayUser::ThrowawayUser(const std::string& prefix) : m_name(prefix + std::to_string(::getpid())) {
    // Each failed check leaves m_active false and puts its reason in m_error.
    if (::geteuid() != 0) {
        m_error = "not root: the tests cannot make a user to run this step as";
        return;
    }
    if (::access(kUserAdd, X_OK) != 0) {
        m_error = std::string("no ") + kUserAdd + ": the tests cannot make a user to run this step as";
        return;
    }
    const int status = runLocked({kUserAdd, "--no-create-home", "--user-group", "--shell", "/usr/sbin/nologin",
                                  "--comment", "Harrowfen test user", m_name});
    if (status != 0) {
        m_error = "useradd " + m_name + " failed with status " + std::to_string(status);
        return;
    }
    // Set before the later checks, so the destructor removes the user even when it turns out
    // unusable.
    m_added = true;
    // getpwnam returns static storage, so the ids are copied out at once.
    const passwd* entry = ::getpwnam(m_name.c_str());
    if (!entry) {
        m_error = "the new user " + m_name + " is not in the password file";
        return;
    }
    m_uid = entry->pw_uid;
    m_gid = entry->pw_gid;
    // A process may be root without the right to take any user id (in a
    // user namespace that maps no more than its own).
    std::string failure;
    // runAs(), not run(), because m_active is still false here; "ok" can only come from a child
    // that became the user.
    if (runAs([] { return std::string("ok"); }, failure) != "ok") {
        m_error = "a child of this test cannot become the new user " + m_name +
                  (failure.empty() ? std::string() : " (" + failure + ")");
        return;
    }
    m_active = true;
}

ThrowawayUser::~ThrowawayUser() {
    // Closing these makes the /proc/self/fd paths that startable() handed out invalid.
    for (const int fd : m_programs) ::close(fd);
    if (m_added) runLocked({"/usr/sbin/userdel", m_name});
}

void ThrowawayUser::own(const std::string& path) const {
    namespace fs = std::filesystem;
    ::lchown(path.c_str(), m_uid, m_gid);
    // symlink_status does not follow a link, so a link to a folder is changed but never descended
    // into.
    if (!fs::is_directory(fs::symlink_status(path))) return;
    // The iterator does not follow links to folders by default, so only entries below `path`
    // change owner.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
        ::lchown(entry.path().c_str(), m_uid, m_gid);
}

std::optional<std::string> ThrowawayUser::run(const std::function<std::string()>& step) const {
    if (!m_active) return std::nullopt;
    std::string failure;
    return runAs(step, failure);
}

std::optional<std::string> ThrowawayUser::runAs(const std::function<std::string()>& step, std::string& failure) const {
    int pipeFds[2];
    // O_CLOEXEC keeps the pipe out of programs a step execs, so the parent's read ends when the
    // child exits, not when a program it started does.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        ::close(pipeFds[0]);
        // Groups go first, while the child is still root; after setresuid it could no longer
        // change them.
        if (::setgroups(0, nullptr) != 0) failToBecome(pipeFds[1], "setgroups");
        if (::setresgid(m_gid, m_gid, m_gid) != 0) failToBecome(pipeFds[1], "setresgid");
        if (::setresuid(m_uid, m_uid, m_uid) != 0) failToBecome(pipeFds[1], "setresuid");
        // A last check that the switch really took effect.
        if (::geteuid() != m_uid) failToBecome(pipeFds[1], "geteuid");
        std::string text;
        try {
            // A throwing step ends the child with status 4 instead of unwinding into the copied
            // test process.
            text = step();
        } catch (...) {
            ::_exit(4);
        }
        // write may take fewer bytes than asked, so it loops; the parent reads meanwhile, so a
        // text bigger than the pipe's buffer does not block forever.
        for (std::size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(pipeFds[1], text.data() + done, text.size() - done);
            // _exit runs no atexit handlers or static destructors of the forked test process.
            if (n <= 0) ::_exit(5);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    // Reading until end of file, which comes once the child's write end is closed, normally at its
    // exit.
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
            continue;
        }
        // An interrupted read is retried; a real error ends reading as end of file does.
        if (n < 0 && errno == EINTR) continue;
        break;
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::nullopt;
    }
    // Only with status 3 is the text the child's reason for failing to switch rather than a step's
    // result.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) failure = text;
    // A nonzero status or a death by signal gives none, even if some text arrived.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

// access(2) checks with the real ids, which the child set to the user's; empty text means allowed,
// otherwise errno's text.
std::optional<std::string> ThrowawayUser::deniedAsUser(const std::string& path, int mode) const {
    const std::optional<std::string> answer =
        run([&] { return ::access(path.c_str(), mode) == 0 ? std::string() : std::string(std::strerror(errno)); });
    if (!answer) return "the check as the user did not run";
    if (answer->empty()) return std::nullopt;
    return answer;
}

std::unique_ptr<TempFolder> ThrowawayUser::reachableFolder() {
    if (!m_active) return nullptr;
    std::string refusals;
    for (const std::string& place : tempPlaces()) {
        // access resolves every folder on the way, so X_OK on the place proves the user can reach
        // into it.
        if (const std::optional<std::string> denied = deniedAsUser(place, X_OK)) {
            refusals += (refusals.empty() ? "" : "; ") + place + ": " + *denied;
            continue;
        }
        // TempFolder reads $TMPDIR when made, so the place is set around its constructor and
        // restored at the end of the iteration.
        const ScopedEnv tmpdir("TMPDIR", place.c_str());
        try {
            // A TempFolder that cannot be made throws; its reason joins the refusals and the next
            // place is tried.
            return std::make_unique<TempFolder>();
        } catch (const std::exception& e) {
            refusals += (refusals.empty() ? "" : "; ") + place + ": " + e.what();
        }
    }
    m_error = "no place for a folder the user " + m_name + " may enter (" + refusals + ")";
    return nullptr;
}

std::optional<std::string> ThrowawayUser::openForStart(const std::string& path, std::string& why) {
    // O_PATH opens without read or execute rights; the descriptor serves only as a path to the
    // file.
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    // A forked child has the same descriptor number, so this path names the same open file inside
    // a step.
    const std::string opened = "/proc/self/fd/" + std::to_string(fd);
    // Through /proc/self/fd the user's access check skips the folders above the file and sees only
    // the file's own mode.
    if (const std::optional<std::string> denied = deniedAsUser(opened, X_OK)) {
        ::close(fd);
        why = *denied;
        return std::nullopt;
    }
    // Kept open until the destructor, since the path is valid only as long as the descriptor.
    m_programs.push_back(fd);
    return opened;
}

std::optional<std::string> ThrowawayUser::startable(const std::string& program) {
    if (!m_active) return std::nullopt;
    std::string why;
    if (std::optional<std::string> opened = openForStart(program, why)) return opened;
    std::string refusals = program + ": " + why;
    // A copy of root's that everyone may execute, in a folder of root's: the
    // open file asks nothing of that folder either.
    namespace fs = std::filesystem;
    // Otherwise a copy is made in each place in turn; the permissions set are 0755, so anyone may
    // read and execute it while root owns it.
    for (const std::string& place : tempPlaces()) {
        std::unique_ptr<TempFolder> folder;
        std::string copy;
        try {
            // TMPDIR is restored when the try block ends, before the copy is opened.
            const ScopedEnv tmpdir("TMPDIR", place.c_str());
            folder = std::make_unique<TempFolder>();
            copy = *folder / fs::path(program).filename().string();
            fs::copy_file(program, copy);
            fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
        } catch (const std::exception& e) {
            refusals += "; a copy in " + place + ": " + e.what();
            continue;
        }
        if (std::optional<std::string> opened = openForStart(copy, why)) {
            // The folder holding the copy lives as long as this object; a folder whose copy could
            // not be opened is removed at the end of the iteration.
            m_copies.push_back(std::move(folder));
            return opened;
        }
        refusals += "; a copy in " + place + ": " + why;
    }
    m_error = "the user " + m_name + " can start no copy of the program (" + refusals + ")";
    return std::nullopt;
}

}  // namespace harrowfen::testing
