#include "platform/FolderStack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/TextParts.h"
#include "platform/UniqueFd.h"

namespace harrowfen::platform {

FolderReader::FolderReader(FolderReader&& other) noexcept
    : m_dir(std::exchange(other.m_dir, nullptr)),
      m_fd(std::exchange(other.m_fd, -1)),
      m_id(other.m_id),
      m_readAhead(std::move(other.m_readAhead)),
      m_readAheadAt(other.m_readAheadAt),
      m_streaming(other.m_streaming) {}

FolderReader& FolderReader::operator=(FolderReader&& other) noexcept {
    if (this != &other) {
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
    if (m_readAheadAt >= m_readAhead.size()) return nullptr;
    dType = static_cast<unsigned char>(m_readAhead[m_readAheadAt]);
    const char* name = m_readAhead.data() + m_readAheadAt + 1;
    m_readAheadAt += 2 + std::strlen(name);
    return name;
}

void FolderReader::giveUpDescriptor() {
    struct stat info {};
    if (::fstat(m_fd, &info) == 0)
        m_id = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
    if (m_streaming && m_dir) {
        while (const dirent* item = ::readdir(m_dir)) {
            if (isDotOrDotDot(item->d_name)) continue;
            m_readAhead.push_back(static_cast<char>(item->d_type));
            m_readAhead.append(item->d_name);
            m_readAhead.push_back('\0');
        }
    }
    m_streaming = false;
    close();
}

bool FolderReader::reopenFrom(int childFd) {
    if (childFd < 0) return false;
    UniqueFd fd(::openat(childFd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return false;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 ||
        FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)} != m_id)
        return false;
    m_fd = fd.release();  // closed in close()
    return true;
}

void FolderReader::close() {
    if (m_dir)
        ::closedir(m_dir);
    else if (m_fd >= 0)
        ::close(m_fd);
    m_dir = nullptr;
    m_fd = -1;
}

}  // namespace harrowfen::platform
