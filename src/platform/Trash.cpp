#include "platform/Trash.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <random>
#include <system_error>

#include "platform/Log.h"
#include "platform/Mounts.h"
#include "platform/PathText.h"
#include "platform/TextParts.h"
#include "platform/UniqueFd.h"

namespace harrowfen::platform {

namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
// Free names: the name itself, then ".2" to ".9" (what people expect to
// see), then random numbers of 2, 3, … 18 digits, each length tried a few
// times: with n names taken, a length of more than log10(n) digits finds a
// free one at almost every try, so the cost stays a few attempts however
// full the Trash is.
constexpr int kCountedSuffixes = 8;
constexpr int kTriesPerLength = 4;
constexpr int kLongestSuffix = 18;
constexpr int kMaxNameAttempts = 1 + kCountedSuffixes + (kLongestSuffix - 1) * kTriesPerLength;
// NAME_MAX less ".trashinfo" and the longest suffix.
constexpr std::size_t kMaxTrashNameBytes = 255 - 10 - (1 + kLongestSuffix);

std::string errorText(int error) { return std::error_code(error, std::generic_category()).message(); }

FileOpResult failure(int error) { return {false, errorText(error)}; }

// The Trash name to try at `attempt` (0: the name itself).
std::string trashNameFor(const std::string& base, int attempt) {
    if (attempt == 0) return base;
    if (attempt <= kCountedSuffixes) return base + "." + std::to_string(attempt + 1);
    thread_local std::mt19937_64 random{std::random_device{}()};
    const int digits = std::min(2 + (attempt - kCountedSuffixes - 1) / kTriesPerLength, kLongestSuffix);
    std::uint64_t low = 1;
    for (int i = 1; i < digits; ++i) low *= 10;
    std::uniform_int_distribution<std::uint64_t> pick(low, low * 10 - 1);
    return base + "." + std::to_string(pick(random));
}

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
int renameNoReplace(int fromDir, const std::string& from, int toDir, const std::string& name) {
    if (::renameat2(fromDir, from.c_str(), toDir, name.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    struct stat info {};
    if (::fstatat(toDir, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    if (::renameat(fromDir, from.c_str(), toDir, name.c_str()) == 0) return 0;
    return errno;
}

// Marks a folder left in place because another file system is mounted on it.
constexpr int kMountError = EXDEV;

// What one deletion met first, and the mount it must not leave.
struct Deletion {
    MountKey mount;
    int firstError = 0;
    bool note(int error) {
        if (firstError == 0) firstError = error;
        return false;
    }
};

// Deletes `name` below `dirFd` and everything inside it that lies on
// `deletion.mount`. Returns true when it is gone.
bool deleteAt(int dirFd, const char* name, Deletion& deletion) {
    if (::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT) return true;
    if (errno != EISDIR && errno != EPERM) return deletion.note(errno);
    // A folder (unlink of a folder fails with EISDIR on Linux, EPERM elsewhere).
    {
        UniqueFd fd(::openat(dirFd, name, kDirFlags | O_NOFOLLOW));
        if (!fd.valid()) return deletion.note(errno);
        const std::optional<MountKey> mount = mountAt(fd.get(), "");
        if (!mount) return deletion.note(errno);
        if (*mount != deletion.mount) return deletion.note(kMountError);
        const int folder = fd.get();
        const UniqueDir dir = openDir(fd);
        if (!dir) return deletion.note(errno);
        while (const dirent* entry = ::readdir(dir.get())) {
            const char* child = entry->d_name;
            if (isDotOrDotDot(child)) continue;
            deleteAt(folder, child, deletion);
        }
    }
    if (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0 || errno == ENOENT) return true;
    return deletion.note(errno);
}

FileOpResult deletionFailure(const Deletion& deletion) {
    const int error = deletion.firstError ? deletion.firstError : EIO;
    if (error == kMountError) return {false, "another file system is mounted inside it", true};
    return failure(error);
}

// Emptying the Trash passes over what it cannot delete; each is logged once.
void deleteOrLog(int dirFd, const char* name, const MountKey& mount) {
    Deletion deletion{mount};
    if (deleteAt(dirFd, name, deletion)) return;
    qCDebug(logPlatform).nospace() << "emptying the Trash left " << name
                                   << " in place: " << deletionFailure(deletion).error.c_str();
}

// Deletes every entry inside the folder `dirFd` that lies on its file
// system; false when it cannot be listed.
bool deleteContents(int dirFd) {
    UniqueFd fd(::openat(dirFd, ".", kDirFlags));
    if (!fd.valid()) return false;
    const std::optional<MountKey> mount = mountAt(fd.get(), "");
    if (!mount) return false;
    const UniqueDir dir = openDir(fd);
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir.get())) {
        const char* child = entry->d_name;
        if (isDotOrDotDot(child)) continue;
        deleteOrLog(dirFd, child, *mount);
    }
    return true;
}

// The folder that holds `path` and the last component, for the *At
// operations; the folder is resolved as any path is. None (errno set) when
// the folder cannot be opened.
struct PathSite {
    UniqueFd parent;
    std::string name;
};

std::optional<PathSite> siteOf(const std::string& path) {
    const std::string_view trimmed = withoutTrailingSlash(path);
    const std::size_t slash = trimmed.rfind('/');
    const std::string parent = slash == std::string_view::npos ? std::string(".")
                               : slash == 0                    ? std::string("/")
                                                               : std::string(trimmed.substr(0, slash));
    PathSite site{UniqueFd(::open(parent.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)),
                  std::string(slash == std::string_view::npos ? trimmed : trimmed.substr(slash + 1))};
    if (!site.parent.valid()) return std::nullopt;
    return site;
}

}  // namespace

std::string trashFolder(const std::string& dataHome) { return dataHome.empty() ? std::string() : dataHome + "/Trash"; }

FileOpResult moveToTrashAt(int parentFd, const std::string& name, const std::string& path,
                           const std::string& dataHome) {
    if (path.empty() || path.front() != '/') return failure(EINVAL);
    if (name.empty() || name.find('/') != std::string::npos || isDotOrDotDot(name.c_str())) return failure(EINVAL);
    struct stat self {};
    if (::fstatat(parentFd, name.c_str(), &self, AT_SYMLINK_NOFOLLOW) != 0) return failure(errno);
    if (S_ISDIR(self.st_mode) && holdsMountPoint(parentFd, name.c_str()))
        return {false, "another file system is mounted inside it", true};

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

    const std::string base = name.size() > kMaxTrashNameBytes ? name.substr(0, kMaxTrashNameBytes) : name;
    const std::string content =
        "[Trash Info]\nPath=" + percentEncodePath(path) + "\nDeletionDate=" + localDeletionDate() + "\n";
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const std::string trashName = trashNameFor(base, attempt);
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
        const int error = renameNoReplace(parentFd, name, files.get(), trashName);
        if (error == 0) return {true, {}};
        ::unlinkat(info.get(), infoName.c_str(), 0);
        if (error != EEXIST) return failure(error);
    }
    return failure(EEXIST);
}

FileOpResult moveToTrash(const std::string& path, const std::string& dataHome) {
    if (path.empty() || path.front() != '/') return failure(EINVAL);
    const std::optional<PathSite> site = siteOf(path);
    if (!site) return failure(errno);
    return moveToTrashAt(site->parent.get(), site->name, path, dataHome);
}

FileOpResult emptyTrash(const std::string& dataHome) {
    const std::string trash = trashFolder(dataHome);
    if (trash.empty()) return failure(ENOENT);
    const UniqueFd trashFd(::open(trash.c_str(), kDirFlags));
    if (trashFd.get() < 0) return failure(errno);
    const UniqueFd files(::openat(trashFd.get(), "files", kDirFlags | O_NOFOLLOW));
    if (files.get() < 0 || !deleteContents(files.get())) return failure(errno ? errno : EIO);
    const UniqueFd info(::openat(trashFd.get(), "info", kDirFlags | O_NOFOLLOW));
    if (info.get() < 0 || !deleteContents(info.get())) {
        if (errno != ENOENT)
            qCDebug(logPlatform) << "emptying the Trash left its info folder as it was:" << std::strerror(errno);
    }
    if (const std::optional<MountKey> mount = mountAt(trashFd.get(), "")) {
        deleteOrLog(trashFd.get(), "directorysizes", *mount);
        deleteOrLog(trashFd.get(), "expunged", *mount);
    }
    return {true, {}};
}

FileOpResult deleteTreeAt(int parentFd, const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos || isDotOrDotDot(name.c_str())) return failure(EINVAL);
    struct stat self {};
    if (::fstatat(parentFd, name.c_str(), &self, AT_SYMLINK_NOFOLLOW) != 0) return failure(errno);
    const std::optional<MountKey> mount = mountAt(parentFd, "");
    if (!mount) return failure(errno);
    Deletion deletion{*mount};
    if (deleteAt(parentFd, name.c_str(), deletion)) return {true, {}};
    return deletionFailure(deletion);
}

FileOpResult deleteTree(const std::string& path) {
    if (path.empty()) return failure(ENOENT);
    struct stat self {};
    if (::lstat(path.c_str(), &self) != 0) return failure(errno);
    if (withoutTrailingSlash(path) == "/") return failure(EBUSY);
    const std::optional<PathSite> site = siteOf(path);
    if (!site) return failure(errno);
    return deleteTreeAt(site->parent.get(), site->name);
}

}  // namespace harrowfen::platform
