/*
 * Makes a unique temporary folder under an absolute TMPDIR or /tmp, creates folders and files in
 * it by relative path, and removes it with the program's own tree deletion. ScopedEnv sets or
 * unsets a variable and later restores its old value or absence; tempFolderInMemory uses it to
 * place the folder in /dev/shm.
 */
#include "support/TempFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/Trash.h"

namespace harrowfen::testing {

TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    // mkdtemp replaces the six X in the pattern in place, so the buffer becomes the path.
    std::string pattern = std::string(base && base[0] == '/' ? base : "/tmp") + "/harrowfen-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

// The program's own removal: trees deeper than PATH_MAX or than the open-file
// limit go too, and a mount inside stays untouched.
TempFolder::~TempFolder() { platform::deleteTree(m_path); }

std::string TempFolder::makeFolder(const std::string& relative) const {
    std::string path = m_path + "/" + relative;
    std::filesystem::create_directories(path);
    return path;
}

std::string TempFolder::writeFile(const std::string& relative, const std::string& content) const {
    std::string path = m_path + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    return path;
}

std::string TempFolder::allocateFile(const std::string& relative, std::int64_t bytes) const {
    // Creates or empties the file; posix_fallocate then reserves real blocks for it, and a size of
    // zero skips that.
    std::string path = writeFile(relative, "");
    int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("open failed");
    int rc = bytes > 0 ? ::posix_fallocate(fd, 0, bytes) : 0;
    ::close(fd);
    if (rc != 0) throw std::runtime_error("posix_fallocate failed");
    return path;
}

int TempFolder::makeDeepFolder(const std::string& relative, int levels, const std::string& levelName,
                               const std::string& fileName) const {
    int fd = ::open(makeFolder(relative).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Descends through descriptors, not paths, so PATH_MAX does not limit depth. With levels 2 the
    // files go into relative and relative/L, and the returned descriptor, which the caller owns,
    // is for relative/L/L.
    for (int i = 0; i < levels && fd >= 0; ++i) {
        if (!fileName.empty()) {
            const int file = ::openat(fd, fileName.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
            if (file < 0) throw std::runtime_error("openat failed");
            ::close(file);
        }
        // EEXIST is accepted, so a second call goes down through levels that already exist.
        if (::mkdirat(fd, levelName.c_str(), 0755) != 0 && errno != EEXIST) throw std::runtime_error("mkdirat failed");
        const int next = ::openat(fd, levelName.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(fd);
        fd = next;
    }
    if (fd < 0) throw std::runtime_error("openat failed");
    return fd;
}

std::unique_ptr<TempFolder> tempFolderInMemory() {
    const bool shm = ::access("/dev/shm", W_OK | X_OK) == 0;
    // The previous TMPDIR comes back as soon as the folder exists; a null value here unsets
    // TMPDIR.
    const ScopedEnv tmpdir("TMPDIR", shm ? "/dev/shm" : std::getenv("TMPDIR"));
    return std::make_unique<TempFolder>();
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name) {
    // The value is copied, since a later setenv can invalidate the pointer getenv returned.
    if (const char* old = std::getenv(name)) {
        m_had = true;
        m_old = old;
    }
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (m_had)
        ::setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

}  // namespace harrowfen::testing
