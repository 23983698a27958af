#include "platform/TreeWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include <QByteArray>
#include <QDebug>

#include "platform/Log.h"
#include "platform/TextParts.h"
#include "platform/UniqueFd.h"

namespace harrowfen::platform {

namespace {

constexpr int kDirectoryOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

FileType typeFromDirent(unsigned char dType) {
    switch (dType) {
        case DT_REG:
            return FileType::regular;
        case DT_DIR:
            return FileType::directory;
        case DT_LNK:
            return FileType::symlink;
        case DT_UNKNOWN:
            return FileType::unknown;
        default:
            return FileType::other;
    }
}

}  // namespace

FileType WalkEntry::type() const {
    if (m_reportedType != FileType::unknown) return m_reportedType;
    const FileStat* info = stat();
    return info ? info->type : FileType::unknown;
}

const FileStat* WalkEntry::stat() const {
    if (!m_statDone) {
        m_statDone = true;
        if (auto info = statAt(m_parentFd, m_name)) {
            m_stat = *info;
            m_statOk = true;
        }
    }
    return m_statOk ? &m_stat : nullptr;
}

std::string WalkEntry::path() const {
    std::string result;
    result.reserve(m_parentPath.size() + 1 + m_nameLength);
    result.append(m_parentPath);
    if (result.empty() || result.back() != '/') result.push_back('/');
    result.append(m_name, m_nameLength);
    return result;
}

class TreeWalker {
public:
    TreeWalker(WalkVisitFn visit, void* context) : m_visit(visit), m_context(context) {}

    ~TreeWalker() {
        for (Level& level : m_levels) level.close();
    }

    WalkResult run(int dirFd, const std::string& root) {
        Level first;
        if (!first.open(dirFd, root.c_str())) {
            logUnreadable(root, {});
            return WalkResult::rootUnreadable;
        }
        return walk(std::move(first), root);
    }

    WalkResult runOpen(int folderFd, const std::string& path, int depth) {
        Level first;
        if (!first.adopt(folderFd)) return WalkResult::rootUnreadable;
        m_depthOffset = depth;
        return walk(std::move(first), path);
    }

private:
    // One folder being read: streamed from its descriptor, or, once the
    // descriptor was given up, from the names read ahead.
    struct Level;

    WalkResult walk(Level first, const std::string& root) {
        m_path = root;
        first.pathLength = m_path.size();
        m_levels.push_back(std::move(first));

        while (!m_levels.empty()) {
            Level& level = m_levels.back();
            unsigned char dType = DT_UNKNOWN;
            const char* name = level.next(dType);
            if (!name) {
                climb();
                continue;
            }
            if (isDotOrDotDot(name)) continue;

            WalkEntry entry;
            entry.m_name = name;
            entry.m_nameLength = std::char_traits<char>::length(name);
            entry.m_parentFd = level.fd;
            entry.m_depth = m_depthOffset + static_cast<int>(m_levels.size());
            entry.m_reportedType = typeFromDirent(dType);
            entry.m_parentPath = m_path;

            const WalkStep step = m_visit(m_context, entry);
            if (step == WalkStep::stop) return WalkResult::stopped;
            if (step != WalkStep::descend || entry.type() != FileType::directory) continue;
            descend(entry);
        }
        return WalkResult::completed;
    }

    struct Level {
        DIR* dir = nullptr;     // while streaming
        int fd = -1;            // the folder's descriptor; -1 while given up
        FileId id;              // recorded when the descriptor is given up
        std::string readAhead;  // NUL-separated names, each preceded by its d_type byte
        std::size_t readAheadAt = 0;
        bool streaming = true;
        std::size_t pathLength = 0;  // length of m_path while this level is read

        bool open(int parentFd, const char* name) {
            const int opened = ::openat(parentFd, name, kDirectoryOpenFlags);
            return opened >= 0 && adopt(opened);
        }

        // Takes the folder descriptor `opened` over (closed on failure).
        bool adopt(int opened) {
            UniqueFd owned(opened);
            if (!owned.valid()) return false;
            dir = openDir(owned).release();  // closed in close()
            if (!dir) return false;
            fd = opened;
            return true;
        }

        // The next name (and its type), or null at the end of the folder or
        // on a read error: either way this level is done.
        const char* next(unsigned char& dType) {
            if (streaming) {
                const dirent* item = ::readdir(dir);
                if (!item) return nullptr;
                dType = item->d_type;
                return item->d_name;
            }
            if (readAheadAt >= readAhead.size()) return nullptr;
            dType = static_cast<unsigned char>(readAhead[readAheadAt]);
            const char* name = readAhead.data() + readAheadAt + 1;
            readAheadAt += 2 + std::strlen(name);
            return name;
        }

        // Reads the rest of the folder into memory and closes its descriptor.
        void giveUpDescriptor() {
            struct stat info {};
            if (::fstat(fd, &info) == 0)
                id = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
            if (streaming) {
                while (const dirent* item = ::readdir(dir)) {
                    if (isDotOrDotDot(item->d_name)) continue;
                    readAhead.push_back(static_cast<char>(item->d_type));
                    readAhead.append(item->d_name);
                    readAhead.push_back('\0');
                }
                streaming = false;
            }
            close();
        }

        void close() {
            if (dir)
                ::closedir(dir);
            else if (fd >= 0)
                ::close(fd);
            dir = nullptr;
            fd = -1;
        }
    };

    std::size_t openLevels() const {
        std::size_t count = 0;
        for (const Level& level : m_levels) count += level.fd >= 0;
        return count;
    }

    // Frees one descriptor: the shallowest open level other than the one
    // being read gives its up. False when there is none to give.
    bool freeDescriptor() {
        for (std::size_t i = 0; i + 1 < m_levels.size(); ++i) {
            if (m_levels[i].fd < 0) continue;
            m_levels[i].giveUpDescriptor();
            return true;
        }
        return false;
    }

    void descend(const WalkEntry& entry) {
        if (openLevels() >= kWalkOpenFolderLimit) freeDescriptor();
        Level child;
        for (;;) {
            if (child.open(entry.m_parentFd, entry.m_name)) break;
            // Out of descriptors: an ancestor gives its up and the open is
            // tried again. Anything else: unreadable, vanished or replaced.
            if ((errno != EMFILE && errno != ENFILE) || !freeDescriptor()) {
                logUnreadable(m_path, std::string_view(entry.m_name, entry.m_nameLength));
                return;
            }
        }
        if (m_path.empty() || m_path.back() != '/') m_path.push_back('/');
        m_path.append(entry.m_name, entry.m_nameLength);
        child.pathLength = m_path.size();
        m_levels.push_back(std::move(child));
    }

    // The deepest level is done: back to its parent, which gets its
    // descriptor again through ".." when it gave it up. A parent that is no
    // longer the folder it was (moved away meanwhile) is left like a folder
    // that vanished.
    void climb() {
        Level done = std::move(m_levels.back());
        m_levels.pop_back();
        while (!m_levels.empty() && m_levels.back().fd < 0) {
            Level& parent = m_levels.back();
            if (reopen(done.fd, parent)) break;
            done.close();
            done = std::move(parent);
            m_levels.pop_back();
        }
        done.close();
        if (!m_levels.empty()) m_path.resize(m_levels.back().pathLength);
    }

    static bool reopen(int childFd, Level& parent) {
        if (childFd < 0) return false;
        UniqueFd fd(::openat(childFd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!fd.valid()) return false;
        struct stat info {};
        if (::fstat(fd.get(), &info) != 0 ||
            FileId{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)} != parent.id)
            return false;
        parent.fd = fd.release();  // closed in close()
        return true;
    }

    // A folder that cannot be opened is skipped; once per folder, not per
    // entry. One that is gone meanwhile (ENOENT) is no failure.
    static void logUnreadable(const std::string& parent, std::string_view name) {
        const int error = errno;
        if (error == ENOENT) return;
        qCDebug(logPlatform).nospace() << "the folder " << QByteArray::fromStdString(parent)
                                       << (name.empty() ? "" : "/") << QByteArray(name.data(), qsizetype(name.size()))
                                       << " cannot be read and is skipped: " << std::strerror(error);
    }

    WalkVisitFn m_visit;
    void* m_context;
    int m_depthOffset = 0;
    std::string m_path;  // path of the folder being read
    std::vector<Level> m_levels;
};

WalkResult walkOpenFolder(int folderFd, const std::string& path, int depth, WalkVisitFn visit, void* context) {
    if (!visit) {
        if (folderFd >= 0) ::close(folderFd);
        return WalkResult::rootUnreadable;
    }
    TreeWalker walker(visit, context);
    return walker.runOpen(folderFd, path, depth);
}

WalkResult walkTree(int dirFd, const std::string& root, WalkVisitFn visit, void* context) {
    if (root.empty() || !visit) return WalkResult::rootUnreadable;
    TreeWalker walker(visit, context);
    return walker.run(dirFd, root);
}

}  // namespace harrowfen::platform
