#pragma once
// The folders from a walk's root down to the one being read, holding a bounded
// number of descriptors whatever the depth. Beyond the limit, the shallowest
// open folder reads the rest of its entries into memory and gives its
// descriptor up; it gets one again through ".." of the folder below it,
// checked to be the same folder (st_dev, st_ino), when the walk climbs back to
// it. The tree walk and the tree removal both go down and up this way, without
// recursion: a chain of a hundred thousand folders costs memory for their
// names, not stack.

#include <dirent.h>
#include <fcntl.h>

#include <cerrno>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/FileStat.h"

namespace harrowfen::platform {

// One folder being read: streamed from its descriptor or, once the
// descriptor was given up, from the names read ahead.
class FolderReader {
public:
    FolderReader() = default;
    ~FolderReader() { close(); }
    FolderReader(FolderReader&& other) noexcept;
    FolderReader& operator=(FolderReader&& other) noexcept;
    FolderReader(const FolderReader&) = delete;
    FolderReader& operator=(const FolderReader&) = delete;

    // Takes the open folder descriptor `fd` over (closed on failure). False
    // when it cannot be read.
    bool adopt(int fd);
    // The folder's descriptor; -1 while it is given up.
    int fd() const { return m_fd; }
    // The next name (and its d_type), "." and ".." included, or null at the
    // end of the folder or on a read error: either way the folder is done.
    const char* next(unsigned char& dType);
    // Reads the rest of the folder into memory and closes its descriptor.
    void giveUpDescriptor();
    // Gets the descriptor back through ".." of the open folder `childFd`, when
    // that still is this folder.
    bool reopenFrom(int childFd);
    void close();

private:
    DIR* m_dir = nullptr;
    int m_fd = -1;
    FileId m_id;              // recorded when the descriptor is given up
    std::string m_readAhead;  // NUL-separated names, each preceded by its d_type byte
    std::size_t m_readAheadAt = 0;
    bool m_streaming = true;
};

// The levels of one walk, each a FolderReader with what its owner keeps of
// it (`Extra`). The deepest level always holds its descriptor.
template <class Extra>
class FolderStack {
public:
    struct Level {
        FolderReader reader;
        Extra extra;
    };

    explicit FolderStack(std::size_t descriptorLimit) : m_limit(descriptorLimit) {}

    bool empty() const { return m_levels.empty(); }
    std::size_t size() const { return m_levels.size(); }
    Level& top() { return m_levels.back(); }

    // Before a folder below the deepest is opened: at the limit, one level
    // gives its descriptor up.
    void makeRoom() {
        if (m_levels.size() - m_firstOpen >= m_limit) freeDescriptor();
    }

    // Opens `name` below `dirFd` with `flags`, to become the deepest level:
    // room is made first, and where the process is out of descriptors,
    // levels give theirs up until the open succeeds or none is left to give.
    // The descriptor, or -1 with errno telling why.
    int openBelow(int dirFd, const char* name, int flags) {
        makeRoom();
        for (;;) {
            const int fd = ::openat(dirFd, name, flags);
            if (fd >= 0 || (errno != EMFILE && errno != ENFILE) || !freeDescriptor()) return fd;
        }
    }

    // The shallowest open level other than the deepest gives its descriptor
    // up. False when there is none to give. Levels without a descriptor are
    // always the shallowest ones, so the first open one is known.
    bool freeDescriptor() {
        if (m_firstOpen + 1 >= m_levels.size()) return false;
        m_levels[m_firstOpen++].reader.giveUpDescriptor();
        return true;
    }

    void push(FolderReader reader, Extra extra) { m_levels.push_back({std::move(reader), std::move(extra)}); }

    // The deepest level, taken off with its descriptor still open.
    struct Popped {
        Level level;
        // The level above was no longer the folder it was (moved away
        // meanwhile): it, and every level above it, was dropped too.
        bool parentLost = false;
    };

    // Takes the deepest level off; the level above gets its descriptor back
    // when it gave it up.
    Popped pop() {
        Popped done{std::move(m_levels.back())};
        m_levels.pop_back();
        if (m_firstOpen > m_levels.size()) m_firstOpen = m_levels.size();
        if (m_levels.empty() || m_levels.back().reader.fd() >= 0) return done;
        if (m_levels.back().reader.reopenFrom(done.level.reader.fd())) {
            m_firstOpen = m_levels.size() - 1;
            return done;
        }
        done.parentLost = true;
        m_levels.clear();
        m_firstOpen = 0;
        return done;
    }

private:
    std::size_t m_limit;
    std::size_t m_firstOpen = 0;  // levels below this index have given their descriptor up
    std::vector<Level> m_levels;
};

}  // namespace harrowfen::platform
