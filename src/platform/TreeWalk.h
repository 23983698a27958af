#pragma once
// A depth-first walk of a folder tree that never follows a symbolic link and
// never builds a path nobody asks for. Each folder is opened relative to its
// parent's descriptor (openat with O_DIRECTORY|O_NOFOLLOW|O_CLOEXEC) and read
// with readdir; an entry is stat'ed only when its visitor asks (or when the
// file system does not report its type and the walk must know whether to
// descend). A folder that cannot be opened or read is skipped and the walk
// goes on. No exceptions, no std::filesystem.
//
// Paths never limit the depth: every folder is opened relative to its parent,
// so a tree deeper than PATH_MAX is walked whole. The descriptors held stay
// bounded whatever the depth: beyond kWalkOpenFolderLimit levels, the
// shallowest open level reads the rest of its entries into memory and gives
// up its descriptor, and gets one again (through "..", checked to be the same
// folder) when the walk climbs back to it. Running out of descriptors (EMFILE)
// gives up an ancestor's in the same way instead of skipping the folder.

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/FileStat.h"

namespace harrowfen::platform {

// AT_FDCWD, without <fcntl.h>.
inline constexpr int kWorkingFolder = -100;

// Folder descriptors one walk holds at most (one more while a folder is
// reopened). A scan runs two walks per worker at once (the home walk and the
// measure of an artifact folder it met): with eight workers that stays well
// under a limit of 256 open files.
inline constexpr std::size_t kWalkOpenFolderLimit = 8;

// What the walk does after a visit.
enum class WalkStep {
    descend,  // go into the entry when it is a folder (ignored for anything else)
    skip,     // do not go into the entry
    stop,     // end the whole walk now
};

enum class WalkResult {
    completed,       // every reachable entry was offered
    stopped,         // a visitor answered WalkStep::stop
    rootUnreadable,  // the root is missing, not a folder, a symbolic link or cannot be read
};

// One entry offered to the visitor. Valid only during the visit.
class WalkEntry {
public:
    // The entry's name: raw bytes, NUL-terminated.
    std::string_view name() const { return {m_name, m_nameLength}; }
    // Descriptor of the folder that holds the entry, for *at() calls
    // (fstatat, openat, faccessat).
    int parentFd() const { return m_parentFd; }
    // 1 for the root's own children.
    int depth() const { return m_depth; }
    // The type readdir reported; when the file system reports none, the
    // entry is stat'ed to find out (unknown then means the stat failed).
    FileType type() const;
    // lstat of the entry, made on the first call and kept; null when it fails
    // (the entry vanished, for example).
    const FileStat* stat() const;
    // The path of the folder that holds the entry, beginning with the root as
    // given to the walk (relative to the walk's folder descriptor, if any).
    std::string_view parentPath() const { return m_parentPath; }
    // parentPath() + "/" + name(); built on each call, so call it only when needed.
    std::string path() const;

private:
    friend class TreeWalker;
    const char* m_name = nullptr;
    std::size_t m_nameLength = 0;
    int m_parentFd = -1;
    int m_depth = 0;
    FileType m_reportedType = FileType::unknown;
    std::string_view m_parentPath;
    mutable bool m_statDone = false;
    mutable bool m_statOk = false;
    mutable FileStat m_stat;
};

using WalkVisitFn = WalkStep (*)(void* context, const WalkEntry& entry);

// Walks everything below `root` (not the root itself), offering each entry
// (except "." and "..") to `visit`, parents before their children. The order
// of entries within one folder is the file system's. `root` is opened
// relative to `dirFd` (AT_FDCWD: the working folder), never through a final
// symbolic link. `unreadableFolders`, when given, counts the folders below
// the root that the visitor wanted to enter and that could not be opened
// (a folder that vanished or was replaced meanwhile does not count).
WalkResult walkTree(int dirFd, const std::string& root, WalkVisitFn visit, void* context,
                    std::size_t* unreadableFolders = nullptr);

// The same with any callable `WalkStep(const WalkEntry&)`, called without
// allocation or copying.
template <class Visitor>
WalkResult walkTree(int dirFd, const std::string& root, Visitor&& visitor) {
    using V = std::remove_reference_t<Visitor>;
    return walkTree(
        dirFd, root,
        [](void* context, const WalkEntry& entry) -> WalkStep { return (*static_cast<V*>(context))(entry); },
        const_cast<void*>(static_cast<const void*>(std::addressof(visitor))));
}

// The same, counting the folders that could not be opened in `unreadableFolders`.
template <class Visitor>
WalkResult walkTreeCounting(int dirFd, const std::string& root, std::size_t& unreadableFolders, Visitor&& visitor) {
    using V = std::remove_reference_t<Visitor>;
    return walkTree(
        dirFd, root,
        [](void* context, const WalkEntry& entry) -> WalkStep { return (*static_cast<V*>(context))(entry); },
        const_cast<void*>(static_cast<const void*>(std::addressof(visitor))), &unreadableFolders);
}

// Walks below a folder already open at `folderFd` (taken over: the walk
// closes it), named `path`, at depth `depth`: entries are named below `path`
// and their depths count on from `depth`. For walks split into subtrees.
WalkResult walkOpenFolder(int folderFd, const std::string& path, int depth, WalkVisitFn visit, void* context);

template <class Visitor>
WalkResult walkOpenFolder(int folderFd, const std::string& path, int depth, Visitor&& visitor) {
    using V = std::remove_reference_t<Visitor>;
    return walkOpenFolder(
        folderFd, path, depth,
        [](void* context, const WalkEntry& entry) -> WalkStep { return (*static_cast<V*>(context))(entry); },
        const_cast<void*>(static_cast<const void*>(std::addressof(visitor))));
}

// The same from a path (relative paths from the working folder).
template <class Visitor>
WalkResult walkTree(const std::string& root, Visitor&& visitor) {
    return walkTree(kWorkingFolder, root, std::forward<Visitor>(visitor));
}

}  // namespace harrowfen::platform
