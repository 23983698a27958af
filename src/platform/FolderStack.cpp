/*
 * Implements FolderReader, one folder being listed. next streams entries from the DIR set up by
 * adopt. giveUpDescriptor records the folder's device and inode, drains the remaining entries into
 * m_readAhead and closes it, after which next serves names from that buffer. reopenFrom and
 * reopenAt get a descriptor back only when the folder opened carries the recorded identity,
 * checked by openSameFolder. FolderStack calls them in that order: adopt and next while
 * descending, giveUpDescriptor when short of descriptors, then a reopen call when the walk climbs
 * back.
 */
#include "platform/FolderStack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/TextParts.h"
#include "platform/UniqueFd.h"

namespace harrowfen::platform {

// The moved-from reader is left with no DIR and descriptor -1, so its destructor's close() does
// nothing.
FolderReader::FolderReader(FolderReader&& other) noexcept
    : m_dir(std::exchange(other.m_dir, nullptr)),
      m_fd(std::exchange(other.m_fd, -1)),
      m_id(other.m_id),
      m_readAhead(std::move(other.m_readAhead)),
      m_readAheadAt(other.m_readAheadAt),
      m_streaming(other.m_streaming) {}

FolderReader& FolderReader::operator=(FolderReader&& other) noexcept {
    if (this != &other) {
        // The target's own folder is closed first so its descriptor is not lost when overwritten.
        close();
        m_dir = std::exchange(other.m_dir, nullptr);
        m_fd = std::exchange(other.m_fd, -1);
        m_id = other.m_id;
        m_readAhead = std::move(other.m_readAhead);
        m_readAheadAt = other.m_readAheadAt;
        m_streaming = other.m_streaming;
    }
    return *this;
}

bool FolderReader::adopt(int fd) {
    UniqueFd owned(fd);
    if (!owned.valid()) return false;
    // m_fd then holds the same number as the DIR's descriptor, so close() calls only closedir
    // while m_dir is set.
    m_dir = openDir(owned).release();  // closed in close()
    if (!m_dir) return false;
    m_fd = fd;
    return true;
}

const char* FolderReader::next(unsigned char& dType) {
    if (m_streaming) {
        if (!m_dir) return nullptr;
        const dirent* item = ::readdir(m_dir);
        if (!item) return nullptr;
        dType = item->d_type;
        return item->d_name;
    }
    // Each buffered entry is its d_type byte, the name, then a NUL. A name "a" takes 3 bytes, so
    // the cursor moves by 2 plus the name's length.
    if (m_readAheadAt >= m_readAhead.size()) return nullptr;
    dType = static_cast<unsigned char>(m_readAhead[m_readAheadAt]);
    const char* name = m_readAhead.data() + m_readAheadAt + 1;
    m_readAheadAt += 2 + std::strlen(name);
    return name;
}

void FolderReader::giveUpDescriptor() {
    // The identity is taken before closing, since the reopen calls compare against it; if fstat
    // fails, m_id keeps its earlier value.
    struct stat info {};
    if (::fstat(m_fd, &info) == 0)
        m_id = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    if (m_streaming && m_dir) {
        while (const dirent* item = ::readdir(m_dir)) {
            // "." and ".." are left out of the buffer, so after giving up only real names are
            // offered, whereas streaming returns them too.
            if (isDotOrDotDot(item->d_name)) continue;
            m_readAhead.push_back(static_cast<char>(item->d_type));
            m_readAhead.append(item->d_name);
            m_readAhead.push_back('\0');
        }
    }
    // Set even when there was no DIR, so next reads only the buffer from here on; entries readdir
    // already returned are not offered again.
    m_streaming = false;
    close();
}

namespace {

// The folder `name` below `dirFd` with `flags`, when it is the folder `id`;
// otherwise -1 with errno ENOENT, or with the error of the open.
int openSameFolder(int dirFd, const char* name, int flags, const FileId& id) {
    if (dirFd < 0) {
        errno = EBADF;
        return -1;
    }
    UniqueFd fd(::openat(dirFd, name, flags));
    if (!fd.valid()) return -1;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return -1;
    // A different folder moved into the name is rejected with ENOENT, and the descriptor is closed
    // by UniqueFd.
    if (FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)} != id) {
        errno = ENOENT;
        return -1;
    }
    return fd.release();
}

}  // namespace

bool FolderReader::reopenFrom(int childFd) {
    m_fd = openSameFolder(childFd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC, m_id);  // closed in close()
    return m_fd >= 0;
}

bool FolderReader::reopenAt(int dirFd, std::string_view name) {
    // Copied so the name passed to openat ends with a NUL, which a string_view need not have.
    const std::string copy(name);
    m_fd = openSameFolder(dirFd, copy.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, m_id);
    // A link, a file or nothing where the folder was: it is not there any more.
    if (m_fd < 0 && (errno == ELOOP || errno == ENOTDIR)) errno = ENOENT;
    return m_fd >= 0;
}

void FolderReader::close() {
    // closedir also closes the descriptor, so ::close is used only for a descriptor regained
    // without a DIR.
    if (m_dir)
        ::closedir(m_dir);
    else if (m_fd >= 0)
        ::close(m_fd);
    m_dir = nullptr;
    m_fd = -1;
}

}  // namespace harrowfen::platform
