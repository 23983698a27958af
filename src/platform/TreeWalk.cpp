/*
 * Drives the walk declared in the header: walkTree and walkOpenFolder each build a TreeWalker,
 * which keeps a stack of open folder readers together with the text path of the deepest one. Its
 * loop reads one name at a time from the top reader, wraps it in a WalkEntry that borrows the
 * name, the parent's descriptor and the current path, and hands it to the visitor. It then either
 * pushes the child folder or, when the reader runs dry, pops it and cuts the path back to the
 * length saved with the parent.
 */
#include "platform/TreeWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QByteArray>
#include <QDebug>

#include "platform/FolderStack.h"
#include "platform/Log.h"
#include "platform/TextParts.h"

namespace harrowfen::platform {

namespace {

// O_DIRECTORY makes a non-folder fail with ENOTDIR and O_NOFOLLOW makes a final symbolic link fail
// with ELOOP, which is why descend treats those two errors as replaced rather than unreadable.
constexpr int kDirectoryOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// DT_UNKNOWN stays unknown so that WalkEntry::type falls back to a stat; fifos, sockets and
// devices all become other.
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
    // A type that readdir gave costs no system call; only unknown leads to a stat.
    if (m_reportedType != FileType::unknown) return m_reportedType;
    const FileStat* info = stat();
    return info ? info->type : FileType::unknown;
}

const FileStat* WalkEntry::stat() const {
    // The flag is set before the call, so a failed stat is not retried and later calls keep
    // returning null.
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
    // The separator is skipped when the parent already ends in one, so a root of "/" gives "/etc",
    // not "//etc".
    if (result.empty() || result.back() != '/') result.push_back('/');
    result.append(m_name, m_nameLength);
    return result;
}

class TreeWalker {
public:
    TreeWalker(WalkVisitFn visit, void* context, std::size_t* unreadable = nullptr)
        : m_visit(visit), m_context(context), m_unreadable(unreadable) {}

    WalkResult run(int dirFd, const std::string& root) {
        FolderReader first;
        // The root is opened with the same flags as every subfolder, so a root that is a file or a
        // symbolic link ends as rootUnreadable.
        if (!first.adopt(::openat(dirFd, root.c_str(), kDirectoryOpenFlags))) {
            logUnreadable(root, {});
            return WalkResult::rootUnreadable;
        }
        return walk(std::move(first), root);
    }

    WalkResult runOpen(int folderFd, const std::string& path, int depth) {
        FolderReader first;
        if (!first.adopt(folderFd)) return WalkResult::rootUnreadable;
        // The offset is added to the stack size, so children of a subtree started at depth 3
        // report depth 4, as in the whole walk.
        m_depthOffset = depth;
        return walk(std::move(first), path);
    }

private:
    WalkResult walk(FolderReader first, const std::string& root) {
        m_path = root;
        // The saved length is the root's, so climbing back to the root restores m_path to exactly
        // root.
        m_levels.push(std::move(first), m_path.size());

        while (!m_levels.empty()) {
            FolderReader& level = m_levels.top().reader;
            unsigned char dType = DT_UNKNOWN;
            // Null ends this level, whether its entries ran out or reading failed, and the walk
            // returns to the parent.
            const char* name = level.next(dType);
            if (!name) {
                climb();
                continue;
            }
            if (isDotOrDotDot(name)) continue;

            WalkEntry entry;
            entry.m_name = name;
            entry.m_nameLength = std::char_traits<char>::length(name);
            entry.m_parentFd = level.fd();
            // The root is the only level at first, so its children get depth 1 plus the offset.
            entry.m_depth = m_depthOffset + static_cast<int>(m_levels.size());
            entry.m_reportedType = typeFromDirent(dType);
            // A view of m_path, which descend changes only after the visitor has returned.
            entry.m_parentPath = m_path;

            const WalkStep step = m_visit(m_context, entry);
            if (step == WalkStep::stop) return WalkResult::stopped;
            // type() may stat here when readdir gave no type; a symbolic link reports symlink, so
            // it is never entered.
            if (step != WalkStep::descend || entry.type() != FileType::directory) continue;
            descend(entry);
        }
        return WalkResult::completed;
    }

    void descend(const WalkEntry& entry) {
        // Out of descriptors, ancestors give theirs up; anything else:
        // unreadable, vanished or replaced.
        FolderReader child;
        if (!child.adopt(m_levels.openBelow(entry.m_parentFd, entry.m_name, kDirectoryOpenFlags))) {
            // Gone, or no folder any more: nothing of it was left out.
            if (m_unreadable && errno != ENOENT && errno != ENOTDIR && errno != ELOOP) ++*m_unreadable;
            logUnreadable(m_path, std::string_view(entry.m_name, entry.m_nameLength));
            return;
        }
        // m_path grows only after a successful open, so a failed descend leaves the parent's path
        // as it was.
        if (m_path.empty() || m_path.back() != '/') m_path.push_back('/');
        m_path.append(entry.m_name, entry.m_nameLength);
        // The new length lets climb cut m_path back to this folder's path once a deeper level is
        // popped.
        m_levels.push(std::move(child), m_path.size());
    }

    // The deepest level is done: back to its parent. A parent that is no
    // longer the folder it was (moved away meanwhile) is left like a folder
    // that vanished.
    void climb() {
        m_levels.pop();
        // The new top's saved length drops the trailing "/child"; once the stack is empty nothing
        // is trimmed and the loop ends.
        if (!m_levels.empty()) m_path.resize(m_levels.top().extra);
    }

    // A folder that cannot be opened is skipped; once per folder, not per
    // entry. One that is gone meanwhile (ENOENT) is no failure.
    static void logUnreadable(const std::string& parent, std::string_view name) {
        // errno is copied first because the streaming below may change it.
        const int error = errno;
        if (error == ENOENT) return;
        qCDebug(logPlatform).nospace() << "the folder " << QByteArray::fromStdString(parent)
                                       << (name.empty() ? "" : "/") << QByteArray(name.data(), qsizetype(name.size()))
                                       << " cannot be read and is skipped: " << std::strerror(error);
    }

    WalkVisitFn m_visit;
    void* m_context;
    std::size_t* m_unreadable;  // counts the folders that could not be opened, when given
    // Zero for walkTree; runOpen sets it.
    int m_depthOffset = 0;
    std::string m_path;  // path of the folder being read
    // Each level with the length of m_path while it is read.
    FolderStack<std::size_t> m_levels{kWalkOpenFolderLimit};
};

WalkResult walkOpenFolder(int folderFd, const std::string& path, int depth, WalkVisitFn visit, void* context) {
    if (!visit) {
        // The descriptor is taken over even when no walk runs, so it is closed here.
        if (folderFd >= 0) ::close(folderFd);
        return WalkResult::rootUnreadable;
    }
    TreeWalker walker(visit, context);
    return walker.runOpen(folderFd, path, depth);
}

WalkResult walkTree(int dirFd, const std::string& root, WalkVisitFn visit, void* context,
                    std::size_t* unreadableFolders) {
    // Refused before any open; dirFd itself is never taken over, unlike walkOpenFolder's
    // descriptor.
    if (root.empty() || !visit) return WalkResult::rootUnreadable;
    TreeWalker walker(visit, context, unreadableFolders);
    return walker.run(dirFd, root);
}

}  // namespace harrowfen::platform
