#pragma once
// SHA-256 digests of file contents for duplicate detection.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/Models.h"
#include "platform/FileStat.h"

namespace harrowfen {

struct FileDigest {
    std::string hex;             // 64 lower-case hexadecimal digits
    platform::FileId id;         // of the file that was read
    std::int64_t allocated = 0;  // st_blocks * 512
    TimePoint modified;          // content modification time
};

// Bytes of the head (and tail) that a partial digest covers, and of one read
// of a full digest.
inline constexpr std::int64_t kPartialSpan = 1'048'576;
inline constexpr std::size_t kFullChunk = 4'194'304;

// Whether a file of these sizes may be compared at all: never when it is
// empty (a file preallocated beyond its end is still empty), nor when it is
// so sparse that reading it costs far more than removing it frees (a logical
// size above twice the allocated size plus 64 MiB).
bool isDuplicateCandidate(std::int64_t logicalSize, std::int64_t allocatedSize);

// Digest of the open file `fd`, described by `info` (its fstat). `partial`:
// its first MiB, and its last MiB too when it is longer than 2 MiB; otherwise
// the whole content, read in chunks of kFullChunk into `buffer` (grown once,
// reused across calls). `isCancelled`, when set, is polled before every read:
// a cancelled digest is none.
//
// None when `info` is not a regular file (a FIFO, a device: nothing is read,
// nothing blocks), or, for a full digest, when a read fails or the content
// ends before the length the file had when it was opened: two unreadable
// files must never look identical. A failed read of a partial digest adds
// nothing and goes on; the full digest decides. Thread-safe; no state beyond
// `buffer`.
std::optional<FileDigest> digestFile(int fd, const platform::FileStat& info, bool partial,
                                     std::vector<unsigned char>& buffer, const std::function<bool()>& isCancelled = {});

// The same for a path, opened without following a final symbolic link and
// without blocking (O_NOFOLLOW | O_NONBLOCK).
std::optional<FileDigest> digestFile(const std::string& path, bool partial, std::vector<unsigned char>& buffer);

}  // namespace harrowfen
