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
#include <string_view>
#include <system_error>
#include <unordered_set>

#include "platform/AllocatedSize.h"
#include "platform/FolderStack.h"
#include "platform/Log.h"
#include "platform/Mounts.h"
#include "platform/PathText.h"
#include "platform/TextParts.h"
#include "platform/TreeWalk.h"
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
constexpr std::string_view kInfoSuffix = ".trashinfo";
// NAME_MAX less ".trashinfo" and the longest suffix.
constexpr std::size_t kMaxTrashNameBytes = 255 - kInfoSuffix.size() - (1 + kLongestSuffix);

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
constexpr int kMountError = -1;
// Marks a folder left in place because the folder above it was moved away
// while it was being deleted, so the deletion could not climb back to it.
constexpr int kMovedError = -2;

// What a folder needs for its entries to be removed.
constexpr mode_t kOwnerWriteSearch = S_IWUSR | S_IXUSR;

// One folder a deletion went into: its name in the folder above, and its
// mode before it was made writable.
struct RemovalLevel {
    std::string name;
    std::optional<mode_t> restoreMode;
};

// Deletes trees depth first without recursion, holding a bounded number of
// descriptors (FolderStack), never following a symbolic link and never
// entering a folder on another mount than `mount`.
class TreeRemover {
public:
    TreeRemover(const MountKey& mount, ReadOnlyFolders readOnly)
        : m_mount(mount), m_makeWritable(readOnly == ReadOnlyFolders::makeWritable), m_user(::geteuid()) {}

    // Deletes `name` below `dirFd` with everything inside it. True when it is
    // gone; otherwise firstError() tells why.
    bool remove(int dirFd, const char* name) {
        m_firstError = 0;
        m_rootGone = false;
        if (::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT) return true;
        // A folder: unlink of a folder fails with EISDIR on Linux, EPERM elsewhere.
        if (errno != EISDIR && errno != EPERM) return note(errno);
        switch (enter(dirFd, name, errno)) {
            case Entered::gone:
                return true;
            case Entered::no:
                return false;
            case Entered::yes:
                break;
        }
        while (!m_levels.empty()) {
            FolderReader& folder = m_levels.top().reader;
            unsigned char type = DT_UNKNOWN;
            const char* child = folder.next(type);
            if (!child) {
                leave(dirFd);
                continue;
            }
            if (isDotOrDotDot(child)) continue;
            if (type == DT_DIR) {
                enter(folder.fd(), child, 0);
                continue;
            }
            if (::unlinkat(folder.fd(), child, 0) == 0 || errno == ENOENT) continue;
            if (errno != EISDIR && errno != EPERM) {
                note(errno);
                continue;
            }
            enter(folder.fd(), child, errno);
        }
        return m_rootGone;
    }

    int firstError() const { return m_firstError ? m_firstError : EIO; }

private:
    enum class Entered { yes, gone, no };

    bool note(int error) {
        if (m_firstError == 0) m_firstError = error;
        return false;
    }

    Entered refuse(int error) {
        note(error);
        return Entered::no;
    }

    // Opens the folder `name` below `dirFd` as the new deepest level, when it
    // lies on the deletion's mount. `unlinkError` is why it could not be
    // unlinked as a file, 0 when it was listed as a folder and not tried.
    Entered enter(int dirFd, const char* name, int unlinkError) {
        // Out of descriptors, ancestors give theirs up.
        UniqueFd fd(m_levels.openBelow(dirFd, name, kDirFlags | O_NOFOLLOW));
        if (!fd.valid()) {
            if (errno == ENOENT) return Entered::gone;
            // No folder (any more): a file or a link, removed as such.
            if ((errno == ENOTDIR || errno == ELOOP) && unlinkError == 0) {
                if (::unlinkat(dirFd, name, 0) == 0 || errno == ENOENT) return Entered::gone;
            } else if (errno == ENOTDIR || errno == ELOOP) {
                // Not a folder, so whatever kept it from being unlinked holds.
                return refuse(unlinkError);
            }
            return refuse(errno);
        }
        const std::optional<MountedFile> folder = mountedFileOf(fd.get());
        if (!folder) return refuse(errno);
        if (folder->mount != m_mount) return refuse(kMountError);
        FolderReader reader;
        if (!reader.adopt(fd.release())) return refuse(errno);
        RemovalLevel level{name, std::nullopt};
        const mode_t mode = folder->mode & 07777;
        if (m_makeWritable && folder->owner == m_user && (mode & kOwnerWriteSearch) != kOwnerWriteSearch &&
            ::fchmod(reader.fd(), mode | kOwnerWriteSearch) == 0)
            level.restoreMode = mode;
        m_levels.push(std::move(reader), std::move(level));
        return Entered::yes;
    }

    // The deepest folder is done: it gets its mode back, should it stay, and
    // is removed from the folder above (`rootParentFd` for the root). Its
    // descriptor is closed first: a folder removed while open is an orphan
    // that some file systems (ext4) journal twice.
    void leave(int rootParentFd) {
        FolderStack<RemovalLevel>::Popped done = m_levels.pop();
        if (done.level.extra.restoreMode) ::fchmod(done.level.reader.fd(), *done.level.extra.restoreMode);
        done.level.reader.close();
        if (done.parentLost) {
            note(kMovedError);
            return;
        }
        const int parentFd = m_levels.empty() ? rootParentFd : m_levels.top().reader.fd();
        if (::unlinkat(parentFd, done.level.extra.name.c_str(), AT_REMOVEDIR) == 0 || errno == ENOENT) {
            m_rootGone = m_levels.empty();
            return;
        }
        note(errno);
    }

    MountKey m_mount;
    bool m_makeWritable;
    uid_t m_user;
    int m_firstError = 0;
    bool m_rootGone = false;
    FolderStack<RemovalLevel> m_levels{kWalkOpenFolderLimit};
};

std::string deletionErrorText(int error) {
    if (error == kMountError) return "another file system is mounted inside it";
    if (error == kMovedError) return "a folder inside it was moved away while it was being deleted";
    return errorText(error);
}

FileOpResult deletionFailure(int error) { return {false, deletionErrorText(error), error == kMountError}; }

// The folder `name` below `dirFd`, one of the Trash's own, opened without
// following a symbolic link; `isLink` tells when it failed because it is one.
UniqueFd openTrashFolder(int dirFd, const char* name, int flags, bool& isLink) {
    UniqueFd fd(::openat(dirFd, name, flags | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        const int error = errno;
        struct stat info {};
        isLink = ::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
        errno = error;
    }
    return fd;
}

const char* const kTrashIsLinkText = "the Trash folder is a symbolic link";

FileOpResult trashLinkRefused() {
    FileOpResult result{false, kTrashIsLinkText};
    result.trashIsLink = true;
    return result;
}

// The Trash below a data folder with its files and info folders, none of
// them reached through a link (the data folder is resolved as any path is).
struct TrashFolders {
    UniqueFd trash, files, info;
};

// How the Trash's folders are opened: to move into (created when missing) or
// to empty (an info folder may be missing then).
enum class TrashUse { moveInto, empty };

// Opens the Trash's folders; on failure `refusal` says why.
std::optional<TrashFolders> openTrash(const std::string& dataHome, TrashUse use, FileOpResult& refusal) {
    if (dataHome.empty()) {
        refusal = failure(ENOENT);
        return std::nullopt;
    }
    // Moves need the folders only for *at() calls; emptying lists them.
    const int flags = use == TrashUse::moveInto ? O_PATH : O_RDONLY;
    TrashFolders folders;
    bool isLink = false;
    const auto opened = [&] {
        const UniqueFd data(::open(dataHome.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!data.valid()) return false;
        folders.trash = openTrashFolder(data.get(), "Trash", O_PATH, isLink);
        if (!folders.trash.valid()) return false;
        folders.files = openTrashFolder(folders.trash.get(), "files", flags, isLink);
        if (!folders.files.valid()) return false;
        folders.info = openTrashFolder(folders.trash.get(), "info", flags, isLink);
        return folders.info.valid() || (use == TrashUse::empty && !isLink && errno == ENOENT);
    };
    if (opened()) return folders;
    // Created only when missing: a clean of many files moves them one by one.
    if (use == TrashUse::moveInto && !isLink && errno == ENOENT) {
        const std::string trash = trashFolder(dataHome);
        if (makeFolders(trash + "/files") && makeFolders(trash + "/info") && opened()) return folders;
    }
    refusal = isLink ? trashLinkRefused() : failure(errno);
    return std::nullopt;
}

// Deletes every entry of the folder `dirFd` that `keep` does not name, on the
// folder's own file system. Each entry that stays is logged and handed to
// `stayed` with the reason. `what` names the folder. How many entries went;
// none (errno set) when the folder cannot be listed.
template <class Keep, class Stayed>
std::optional<std::size_t> deleteEntriesOf(int dirFd, const char* what, Keep&& keep, Stayed&& stayed) {
    UniqueFd listed(::openat(dirFd, ".", kDirFlags));
    const std::optional<MountKey> mount = mountAt(dirFd, "");
    const UniqueDir dir = listed.valid() && mount ? openDir(listed) : UniqueDir();
    if (!dir) {
        const int error = errno ? errno : EIO;
        qCDebug(logPlatform) << "emptying the Trash left its" << what << "folder as it was:" << std::strerror(error);
        errno = error;
        return std::nullopt;
    }
    TreeRemover remover(*mount, ReadOnlyFolders::makeWritable);
    std::size_t deleted = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const char* name = entry->d_name;
        if (isDotOrDotDot(name) || keep(std::string_view(name))) continue;
        if (remover.remove(dirFd, name)) {
            ++deleted;
            continue;
        }
        const std::string reason = deletionErrorText(remover.firstError());
        qCDebug(logPlatform).nospace() << "emptying the Trash left " << what << "/" << name
                                       << " in place: " << reason.c_str();
        stayed(name, reason);
    }
    return deleted;
}

// For a folder whose entries that stay need no more than the log.
void noteNothing(const char*, const std::string&) {}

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

    FileOpResult refused;
    const std::optional<TrashFolders> trash = openTrash(dataHome, TrashUse::moveInto, refused);
    if (!trash) return refused;
    const int files = trash->files.get();
    const int info = trash->info.get();

    const std::string base = name.size() > kMaxTrashNameBytes ? name.substr(0, kMaxTrashNameBytes) : name;
    const std::string content =
        "[Trash Info]\nPath=" + percentEncodePath(path) + "\nDeletionDate=" + localDeletionDate() + "\n";
    for (int attempt = 0; attempt < kMaxNameAttempts; ++attempt) {
        const std::string trashName = trashNameFor(base, attempt);
        const std::string infoName = trashName + std::string(kInfoSuffix);
        UniqueFd infoFd(::openat(info, infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!infoFd.valid()) {
            if (errno == EEXIST) continue;
            return failure(errno);
        }
        const bool written = writeAll(infoFd.get(), content);
        const int writeError = errno;
        infoFd.reset();
        if (!written) {
            ::unlinkat(info, infoName.c_str(), 0);
            return failure(writeError);
        }
        const int error = renameNoReplace(parentFd, name, files, trashName);
        if (error == 0) return {true, {}};
        ::unlinkat(info, infoName.c_str(), 0);
        if (error == EXDEV) {
            FileOpResult result = failure(error);
            result.otherFileSystem = true;
            return result;
        }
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

EmptyTrashResult emptyTrash(const std::string& dataHome) {
    EmptyTrashResult result;
    FileOpResult refused;
    const std::optional<TrashFolders> trash = openTrash(dataHome, TrashUse::empty, refused);
    if (!trash) {
        result.error = refused.error;
        result.trashIsLink = refused.trashIsLink;
        return result;
    }
    const int filesFd = trash->files.get();
    // The entries that stay keep their info files.
    std::unordered_set<std::string> stayed;
    const std::optional<std::size_t> deleted = deleteEntriesOf(
        filesFd, "files", [](std::string_view) { return false; },
        [&](const char* name, const std::string& reason) {
            if (stayed.empty()) result.firstStayed = std::string(name) + ": " + reason;
            stayed.insert(name);
            const AllocatedMeasure measured = measureAllocatedAt(filesFd, name);
            result.stayedBytes = saturatingAdd(result.stayedBytes, measured.bytes);
            if (!measured.whole) result.stayedBytesPartial = true;
        });
    if (!deleted) {
        result.error = errorText(errno);
        return result;
    }
    result.ok = true;
    result.deleted = *deleted;
    result.stayed = stayed.size();

    if (trash->info.valid()) {
        deleteEntriesOf(
            trash->info.get(), "info",
            [&](std::string_view name) {
                return name.ends_with(kInfoSuffix) &&
                       stayed.contains(std::string(name.substr(0, name.size() - kInfoSuffix.size())));
            },
            noteNothing);
    }
    // The cache of folder sizes and what other programs left half expunged.
    deleteEntriesOf(
        trash->trash.get(), "Trash",
        [](std::string_view name) { return name != "directorysizes" && name != "expunged"; }, noteNothing);
    return result;
}

FileOpResult deleteTreeAt(int parentFd, const std::string& name, ReadOnlyFolders readOnly) {
    if (name.empty() || name.find('/') != std::string::npos || isDotOrDotDot(name.c_str())) return failure(EINVAL);
    struct stat self {};
    if (::fstatat(parentFd, name.c_str(), &self, AT_SYMLINK_NOFOLLOW) != 0) return failure(errno);
    const std::optional<MountKey> mount = mountAt(parentFd, "");
    if (!mount) return failure(errno);
    TreeRemover remover(*mount, readOnly);
    if (remover.remove(parentFd, name.c_str())) return {true, {}};
    return deletionFailure(remover.firstError());
}

FileOpResult deleteTree(const std::string& path, ReadOnlyFolders readOnly) {
    if (path.empty()) return failure(ENOENT);
    struct stat self {};
    if (::lstat(path.c_str(), &self) != 0) return failure(errno);
    if (withoutTrailingSlash(path) == "/") return failure(EBUSY);
    const std::optional<PathSite> site = siteOf(path);
    if (!site) return failure(errno);
    return deleteTreeAt(site->parent.get(), site->name, readOnly);
}

}  // namespace harrowfen::platform
