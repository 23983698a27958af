/*
 * Reads a file range in full with pread, and compares two open regular files of equal size byte
 * for byte in 1 MiB chunks, reporting progress after each chunk.
 */
#include "platform/FileContent.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace harrowfen::platform {

namespace {

constexpr std::size_t kChunk = 1 << 20;

}  // namespace

ssize_t readAt(int fd, unsigned char* into, std::size_t length, off_t offset) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, into + done, length - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        // 0 is end of file: the count read so far is returned, shorter than asked.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

bool sameBytes(int a, int b, const ComparedBytes& compared) {
    struct stat infoA {
    }, infoB{};
    if (::fstat(a, &infoA) != 0 || ::fstat(b, &infoB) != 0) return false;
    if (!S_ISREG(infoA.st_mode) || !S_ISREG(infoB.st_mode) || infoA.st_size != infoB.st_size) return false;
    std::vector<unsigned char> left(kChunk), right(kChunk);
    for (off_t offset = 0;;) {
        const ssize_t n = readAt(a, left.data(), kChunk, offset);
        const ssize_t m = readAt(b, right.data(), kChunk, offset);
        // Different counts mean the two files now differ in length.
        if (n < 0 || m < 0 || n != m) return false;
        // Both files end here. They match only if that end is at the size fstat gave, so a file
        // that shrank while being read does not match.
        if (n == 0) return offset == infoA.st_size;
        if (std::memcmp(left.data(), right.data(), static_cast<std::size_t>(n)) != 0) return false;
        offset += n;
        if (compared) compared(offset);
    }
}

}  // namespace harrowfen::platform
