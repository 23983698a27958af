#pragma once
// The folders from a walk's root down to the one being read, holding a bounded
// number of descriptors whatever the depth. The root always keeps its
// descriptor; beyond the limit, the shallowest other open folder reads the
// rest of its entries into memory and gives its descriptor up. It gets one
// again when the walk climbs back to it: through ".." of the folder below,
// checked to be the same folder (st_dev, st_ino); where ".." leads elsewhere
// (the folder below was moved away meanwhile) or cannot be opened, from the
// root, name by name, each folder on the way opened without following a link
// and checked to be the one the walk went through. A folder that cannot be
// found again so is dropped with what lies below it; the walk goes on in the
// folder above it. The tree walk and the tree removal both go down and up this
// way, without recursion: a chain of a hundred thousand folders costs memory
// for their names, not stack.

#include <dirent.h>
#include <fcntl.h>

#include <cerrno>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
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
    // Whether names read ahead are still to be offered.
    bool hasNamesLeft() const { return !m_streaming && m_readAheadAt < m_readAhead.size(); }
    // Gets the descriptor back through ".." of the open folder `childFd`, when
    // that still is this folder.
    bool reopenFrom(int childFd);
    // Gets the descriptor back by opening `name` below the folder `dirFd`,
    // without following a link, when that still is this folder. False with
    // errno ENOENT when the name no longer leads to it (gone, another folder,
    // a link, a file), or with the error of the open.
    bool reopenAt(int dirFd, std::string_view name);
    void close();

private:
    DIR* m_dir = nullptr;
    int m_fd = -1;
    FileId m_id;              // recorded when the descriptor is given up
    std::string m_readAhead;  // NUL-separated names, each preceded by its d_type byte
    std::size_t m_readAheadAt = 0;
    bool m_streaming = true;
};

// A seam for tests that change a tree while a walk or a deletion goes through
// it: while a hook lives on a thread, every FolderStack of that thread calls it
// each time a folder becomes its deepest level, with the folder's descriptor
// and its depth (the stack's first folder: 0). The innermost hook is called,
// and not again from inside its own call.
class FolderEnteredHook {
public:
    using Call = std::function<void(int fd, std::size_t depth)>;
    explicit FolderEnteredHook(Call call) : m_call(std::move(call)), m_outer(std::exchange(s_current, this)) {}
    ~FolderEnteredHook() { s_current = m_outer; }
    FolderEnteredHook(const FolderEnteredHook&) = delete;
    FolderEnteredHook& operator=(const FolderEnteredHook&) = delete;

    static void entered(int fd, std::size_t depth) {
        if (!s_current) return;
        FolderEnteredHook* hook = std::exchange(s_current, nullptr);
        hook->m_call(fd, depth);
        s_current = hook;
    }

private:
    static inline thread_local FolderEnteredHook* s_current = nullptr;
    Call m_call;
    FolderEnteredHook* m_outer;
};

// The levels of one walk, each a FolderReader with what its owner keeps of
// it (`Extra`). The first level and the deepest always hold their descriptor.
// `Extra` may have `void descriptorGivenUp(int fd)` and `void
// descriptorRegained(int fd)`, called with a level's descriptor just before it
// is closed (given up, or the level taken off) and just after it was got back.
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
        if (openLevels() >= m_limit) freeDescriptor();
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

    // The shallowest open level other than the first and the deepest gives
    // its descriptor up. False when there is none to give. Levels without a
    // descriptor always follow the first one, so the next to give is known.
    bool freeDescriptor() {
        if (m_firstOpen + 1 >= m_levels.size()) return false;
        Level& level = m_levels[m_firstOpen++];
        givingUp(level);
        level.reader.giveUpDescriptor();
        return true;
    }

    void push(FolderReader reader, Extra extra) {
        m_levels.push_back({std::move(reader), std::move(extra)});
        FolderEnteredHook::entered(m_levels.back().reader.fd(), m_levels.size() - 1);
    }

    // The deepest level, taken off.
    struct Popped {
        Level level;  // its descriptor closed
        // ".." of the popped folder did not lead back to the level above
        // (the popped folder was moved away from it, or it cannot be opened):
        // that level was looked for from the first one, name by name.
        bool lookedForAgain = false;
        // Levels above that could not be found again so, dropped: the
        // shallowest of them and every one below it. Whether any of them
        // still had names to offer, and why the shallowest was not found:
        // ENOENT when its name no longer leads to it, else the error of
        // opening it (EACCES, EMFILE, …).
        std::size_t lost = 0;
        bool lostNames = false;
        int lostError = 0;
    };

    // Takes the deepest level off; the level above gets its descriptor back
    // when it gave it up. `nameOf(const Level&)` gives a level's name in the
    // folder above it (a string_view), for finding it again.
    template <class NameOf>
    Popped pop(const NameOf& nameOf) {
        Popped done{std::move(m_levels.back())};
        m_levels.pop_back();
        if (m_firstOpen > m_levels.size()) m_firstOpen = m_levels.empty() ? 1 : m_levels.size();
        const bool reopen = !m_levels.empty() && m_levels.back().reader.fd() < 0;
        const bool reopened = reopen && m_levels.back().reader.reopenFrom(done.level.reader.fd());
        // Closed before any search: one descriptor more to find the way with.
        givingUp(done.level);
        done.level.reader.close();
        if (reopened) {
            m_firstOpen = m_levels.size() - 1;
            regained(m_levels.back());
        } else if (reopen) {
            done.lookedForAgain = true;
            findAgain(nameOf, done);
        }
        return done;
    }

private:
    std::size_t openLevels() const { return m_levels.empty() ? 0 : 1 + m_levels.size() - m_firstOpen; }

    void givingUp(Level& level) {
        if constexpr (requires(Extra & extra) { extra.descriptorGivenUp(0); })
            level.extra.descriptorGivenUp(level.reader.fd());
    }

    void regained(Level& level) {
        if constexpr (requires(Extra & extra) { extra.descriptorRegained(0); })
            level.extra.descriptorRegained(level.reader.fd());
    }

    // The deepest level (not the first) gets its descriptor back from the
    // first level down, each level on the way opened by its name in the one
    // above and checked to be the folder it was; at most two of them open at
    // once. Where one is not found, it and the levels below it are dropped
    // and the deepest found goes on.
    template <class NameOf>
    void findAgain(const NameOf& nameOf, Popped& done) {
        const std::size_t wanted = m_levels.size() - 1;
        std::size_t found = 0;
        for (std::size_t i = 1; i <= wanted; ++i) {
            Level& level = m_levels[i];
            if (!level.reader.reopenAt(m_levels[i - 1].reader.fd(), std::string_view(nameOf(level)))) {
                done.lostError = errno;
                break;
            }
            if (i > 1) m_levels[i - 1].reader.close();
            found = i;
        }
        if (found < wanted) {
            done.lost = wanted - found;
            for (std::size_t i = found + 1; i <= wanted; ++i) done.lostNames |= m_levels[i].reader.hasNamesLeft();
            m_levels.erase(m_levels.begin() + static_cast<std::ptrdiff_t>(found) + 1, m_levels.end());
        }
        m_firstOpen = found > 0 ? found : 1;
        if (found > 0) regained(m_levels[found]);
    }

    std::size_t m_limit;
    // The first level after the root that holds a descriptor; the levels
    // between the root and it have given theirs up.
    std::size_t m_firstOpen = 1;
    std::vector<Level> m_levels;
};

}  // namespace harrowfen::platform
