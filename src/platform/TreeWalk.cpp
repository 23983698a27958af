#include "platform/TreeWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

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

// Opens `name` below `parentFd` as a directory stream; null on any failure.
DIR* openDirectoryAt(int parentFd, const char* name) {
    int fd = ::openat(parentFd, name, kDirectoryOpenFlags);
    if (fd < 0) return nullptr;
    DIR* dir = ::fdopendir(fd);
    if (!dir) ::close(fd);
    return dir;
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
        for (Level& level : m_levels) ::closedir(level.dir);
    }

    WalkResult run(const std::string& root) {
        DIR* rootDir = openDirectoryAt(AT_FDCWD, root.c_str());
        if (!rootDir) return WalkResult::rootUnreadable;
        m_path = root;
        m_levels.push_back({rootDir, m_path.size()});

        while (!m_levels.empty()) {
            Level& level = m_levels.back();
            errno = 0;
            const dirent* item = ::readdir(level.dir);
            if (!item) {
                // End of the folder or a read error: either way this level is done.
                ::closedir(level.dir);
                m_levels.pop_back();
                if (!m_levels.empty()) m_path.resize(m_levels.back().pathLength);
                continue;
            }
            const char* name = item->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;

            WalkEntry entry;
            entry.m_name = name;
            entry.m_nameLength = std::char_traits<char>::length(name);
            entry.m_parentFd = ::dirfd(level.dir);
            entry.m_depth = static_cast<int>(m_levels.size());
            entry.m_reportedType = typeFromDirent(item->d_type);
            entry.m_parentPath = m_path;

            const WalkStep step = m_visit(m_context, entry);
            if (step == WalkStep::stop) return WalkResult::stopped;
            if (step != WalkStep::descend || entry.type() != FileType::directory) continue;

            DIR* child = openDirectoryAt(entry.m_parentFd, name);
            if (!child) continue;  // unreadable, vanished, replaced or out of descriptors
            if (m_path.empty() || m_path.back() != '/') m_path.push_back('/');
            m_path.append(name, entry.m_nameLength);
            m_levels.push_back({child, m_path.size()});
        }
        return WalkResult::completed;
    }

private:
    struct Level {
        DIR* dir;
        std::size_t pathLength;  // length of m_path while this level is read
    };

    WalkVisitFn m_visit;
    void* m_context;
    std::string m_path;  // path of the folder being read
    std::vector<Level> m_levels;
};

WalkResult walkTree(const std::string& root, WalkVisitFn visit, void* context) {
    if (root.empty() || !visit) return WalkResult::rootUnreadable;
    TreeWalker walker(visit, context);
    return walker.run(root);
}

}  // namespace harrowfen::platform
