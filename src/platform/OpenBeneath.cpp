#include "platform/OpenBeneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include "platform/UniqueFd.h"

namespace harrowfen::platform {

namespace {

bool hasDotDot(std::string_view relative) {
    std::size_t start = 0;
    while (start <= relative.size()) {
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        if (relative.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

int openWithOpenat2(int baseFd, const std::string& relative, int flags) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return static_cast<int>(::syscall(SYS_openat2, baseFd, relative.c_str(), &how, sizeof how));
}

// One component at a time; every folder on the way is opened with O_PATH
// (search permission is enough) and O_NOFOLLOW.
int openByComponents(int baseFd, std::string_view relative, int flags) {
    int at = baseFd;
    UniqueFd held;  // the descriptor `at` names when it is ours
    std::string name;
    std::size_t start = 0;
    for (;;) {
        // The next component that is not empty nor ".".
        std::size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        name.assign(relative.substr(start, end - start));
        std::size_t after = end;
        while (after < relative.size() && relative[after] == '/') ++after;
        const bool last = after >= relative.size();
        if (name.empty() || name == ".") {
            if (!last) {
                start = after;
                continue;
            }
            name = ".";
        }
        UniqueFd next(::openat(at, name.c_str(), last ? flags : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid() || last) {
            const int error = errno;  // as openat left it, not as closing `held` may
            held.reset();
            errno = error;
            return next.release();
        }
        held = std::move(next);
        at = held.get();
        start = after;
    }
}

}  // namespace

int openBeneath(int baseFd, std::string_view relative, int flags) {
    flags |= O_CLOEXEC | O_NOFOLLOW;
    if (hasDotDot(relative)) {
        errno = EXDEV;
        return -1;
    }
    const std::string path(relative.empty() ? std::string_view(".") : relative);
    if (path.size() < PATH_MAX) {
        const int fd = openWithOpenat2(baseFd, path, flags);
        // Anything but "not available here" (no such call, refused by a
        // filter, a rename raced with the lookup) is the answer.
        if (fd >= 0 || (errno != ENOSYS && errno != EPERM && errno != EAGAIN)) return fd;
    }
    return openByComponents(baseFd, path, flags);
}

}  // namespace harrowfen::platform
