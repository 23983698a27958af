#include "platform/Trash.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/PathText.h"
#include "platform/TextParts.h"
#include "platform/UniqueFd.h"

namespace harrowfen::platform {

namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// NAME_MAX less ".trashinfo" and a ".NNNNN" suffix.
constexpr std::size_t kMaxTrashNameBytes = 255 - 10 - 7;
constexpr int kMaxNameAttempts = 100000;

std::string errorText(int error) { return std::error_code(error, std::generic_category()).message(); }

FileOpResult failure(int error) { return {false, errorText(error)}; }

// mkdir -p with mode 0700 for the parts that are missing.
bool makeFolders(const std::string& path) {
    if (path.empty()) return false;
    std::size_t at = 1;
    for (;;) {
        at = path.find('/', at);
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) break;
        ++at;
    }
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    if (S_ISDIR(info.st_mode)) return true;
    errno = ENOTDIR;
    return false;
}

std::string localDeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Renames without replacing; where the file system lacks RENAME_NOREPLACE, a
// plain rename after an existence check (the O_EXCL info file already holds
// the name against other trashers).
int renameNoReplace(const std::string& from, int toDir, const std::string& name) {
    if (::renameat2(AT_FDCWD, from.c_str(), toDir, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    struct stat info {};
    if (::fstatat(toDir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    if (::renameat(AT_FDCWD, from.c_str(), toDir, name.c_str()) == 0) return 0;
    return errno;
}

// Deletes `name` below `dirFd` and everything inside it; the first error goes
// to `firstError`. Returns true when it is gone.
bool deleteAt(int dirFd, const char* name, int& firstError) {
    auto note = [&firstError](int error) {
        if (firstError == 0) firstError = error;
        return false;
    };
    if (::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT) return true;
    if (errno != EISDIR && errno != EPERM) return note(errno);
    // A folder (unlink of a folder fails with EISDIR on Linux, EPERM elsewhere).
    {
        UniqueFd fd(::openat(dirFd, name, kDirFlags | O_NOFOLLOW));
        if (!fd.valid()) return note(errno);
        const int folder = fd.get();
        const UniqueDir dir = openDir(fd);
        if (!dir) return note(errno);
        while (const dirent* entry = ::readdir(dir.get())) {
            const char* child = entry->d_name;
            if (isDotOrDotDot(child)) continue;
            deleteAt(folder, child, firstError);
        }
    }
    if (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT) return true;
    return note(errno);
}

// Deletes every entry inside the folder `dirFd`; false when it cannot be listed.
bool deleteContents(int dirFd) {
    UniqueFd fd(::openat(dirFd, ".", kDirFlags));
    if (!fd.valid()) return false;
    const UniqueDir dir = openDir(fd);
    if (!dir) return false;
    int ignored = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const char* child = entry->d_name;
        if (isDotOrDotDot(child)) continue;
        deleteAt(dirFd, child, ignored);
    }
    return true;
}

}  // namespace

std::string trashFolder(const std::string& dataHome) { return dataHome.empty() ? std::string() : dataHome + "/Trash"; }

FileOpResult moveToTrash(const std::string& path, const std::string& dataHome) {
    if (path.empty() || path.front() != '/') return failure(EINVAL);
    const std::string name(lastPathComponent(path));
    if (name.empty() || name == "/" || isDotOrDotDot(name.c_str())) return failure(EINVAL);
    struct stat self {};
    if (::lstat(path.c_str(), &self) != 0) return failure(errno);

    const std::string trash = trashFolder(dataHome);
    if (trash.empty()) return failure(ENOENT);
    UniqueFd files(::open((trash + "/files").c_str(), kDirFlags));
    UniqueFd info(::open((trash + "/info").c_str(), kDirFlags));
    // Created only when missing: a clean of many files moves them one by one.
    if (files.get() < 0 || info.get() < 0) {
        if (!makeFolders(trash + "/files") || !makeFolders(trash + "/info")) return failure(errno);
        files.reset(::open((trash + "/files").c_str(), kDirFlags));
        info.reset(::open((trash + "/info").c_str(), kDirFlags));
        if (files.get() < 0 || info.get() < 0) return failure(errno);
    }

    std::string base = name.size() > kMaxTrashNameBytes ? name.substr(0, kMaxTrashNameBytes) : name;
    const std::string content =
        "[Trash Info]\nPath=" + percentEncodePath(path) + "\nDeletionDate=" + localDeletionDate() + "\n";
    for (int attempt = 1; attempt <= kMaxNameAttempts; ++attempt) {
        const std::string trashName = attempt == 1 ? base : base + "." + std::to_string(attempt);
        const std::string infoName = trashName + ".trashinfo";
        UniqueFd infoFd(
            ::openat(info.get(), infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!infoFd.valid()) {
            if (errno == EEXIST) continue;
            return failure(errno);
        }
        const bool written = writeAll(infoFd.get(), content);
        const int writeError = errno;
        infoFd.reset();
        if (!written) {
            ::unlinkat(info.get(), infoName.c_str(), 0);
            return failure(writeError);
        }
        const int error = renameNoReplace(path, files.get(), trashName);
        if (error == 0) return {true, {}};
        ::unlinkat(info.get(), infoName.c_str(), 0);
        if (error != EEXIST) return failure(error);
    }
    return failure(EEXIST);
}

FileOpResult emptyTrash(const std::string& dataHome) {
    const std::string trash = trashFolder(dataHome);
    if (trash.empty()) return failure(ENOENT);
    const UniqueFd trashFd(::open(trash.c_str(), kDirFlags));
    if (trashFd.get() < 0) return failure(errno);
    const UniqueFd files(::openat(trashFd.get(), "files", kDirFlags | O_NOFOLLOW));
    if (files.get() < 0 || !deleteContents(files.get())) return failure(errno ? errno : EIO);
    if (const UniqueFd info(::openat(trashFd.get(), "info", kDirFlags | O_NOFOLLOW)); info.get() >= 0)
        deleteContents(info.get());
    int ignored = 0;
    deleteAt(trashFd.get(), "directorysizes", ignored);
    deleteAt(trashFd.get(), "expunged", ignored);
    return {true, {}};
}

FileOpResult deleteTree(const std::string& path) {
    if (path.empty()) return failure(ENOENT);
    struct stat self {};
    if (::lstat(path.c_str(), &self) != 0) return failure(errno);
    const std::string trimmed(withoutTrailingSlash(path));
    if (trimmed == "/") return failure(EBUSY);
    int firstError = 0;
    if (deleteAt(AT_FDCWD, trimmed.c_str(), firstError)) return {true, {}};
    return failure(firstError ? firstError : EIO);
}

}  // namespace harrowfen::platform
