#pragma once
// Owns one file descriptor and closes it when it goes; movable, so an owner
// can be handed on. A failed close is ignored: every caller has finished
// reading or writing by then. UniqueDir owns a folder stream the same way.

#include <dirent.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace harrowfen::platform {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset(int fd = -1) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = fd;
    }
    // Gives the descriptor up without closing it.
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

struct CloseDir {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using UniqueDir = std::unique_ptr<DIR, CloseDir>;

// A stream over the folder `fd`, which then belongs to the stream; on failure
// none, and `fd` still owns the descriptor.
inline UniqueDir openDir(UniqueFd& fd) {
    DIR* dir = ::fdopendir(fd.get());
    if (dir) fd.release();
    return UniqueDir(dir);
}

}  // namespace harrowfen::platform
