/*
 * Computes SHA-256 digests of file contents with OpenSSL, either of a head-and-tail sample or of
 * the whole content, and decides which file sizes are worth comparing at all. The path overload
 * opens and stats the file, then hands the descriptor to the descriptor overload. That overload
 * does all reading through the caller's buffer. Each digest carries the identity, allocated size
 * and modification time from the stat taken before reading, so callers can tell whether two
 * digests came from the same file.
 */
#include "disk/FileDigest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/FileContent.h"
#include "platform/UniqueFd.h"

namespace harrowfen {

using platform::readAt;

namespace {

// Deleter that frees the digest context on every early return.
struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

// Writes the high nibble first: a byte 0xa7 becomes "a7". A SHA-256 result of 32 bytes gives 64
// digits.
std::string toHex(const unsigned char* bytes, unsigned int count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex(count * 2, '0');
    for (unsigned int i = 0; i < count; ++i) {
        hex[2 * i] = digits[bytes[i] >> 4];
        hex[2 * i + 1] = digits[bytes[i] & 0x0f];
    }
    return hex;
}

}  // namespace

bool isDuplicateCandidate(std::int64_t logicalSize, std::int64_t allocatedSize) {
    constexpr std::int64_t kSparseAllowance = 64 * 1'048'576;
    // Example: a logical size of 200 MiB with 60 MiB allocated gives 200 − 64 − 60 = 76 MiB. That
    // is above 60, so the file is refused. With 70 MiB allocated it passes.
    if (logicalSize <= 0 || allocatedSize < 0) return false;
    // logical <= 2 * allocated + allowance, written so that nothing overflows.
    return logicalSize - kSparseAllowance - allocatedSize <= allocatedSize;
}

std::optional<FileDigest> digestFile(int fd, const platform::FileStat& info, bool partial,
                                     std::vector<unsigned char>& buffer, const std::function<bool()>& isCancelled) {
    if (info.type != platform::FileType::regular) return std::nullopt;
    auto cancelled = [&isCancelled] { return isCancelled && isCancelled(); };

    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
    // The buffer is sized for a full chunk even for a partial digest, so one buffer serves both
    // passes without growing again.
    if (buffer.size() < kFullChunk) buffer.resize(kFullChunk);
    unsigned char* const data = buffer.data();

    const std::int64_t length = info.logicalSize;
    if (partial) {
        if (cancelled()) return std::nullopt;
        const ssize_t head = readAt(fd, data, kPartialSpan, 0);
        if (head > 0) EVP_DigestUpdate(ctx.get(), data, static_cast<std::size_t>(head));
        // Files of 2 MiB or less get only the head, which covers at least half of them. A 10 MiB
        // file adds the tail, read from offset 9 MiB.
        if (length > 2 * kPartialSpan) {
            if (cancelled()) return std::nullopt;
            const ssize_t tail = readAt(fd, data, kPartialSpan, length - kPartialSpan);
            if (tail > 0) EVP_DigestUpdate(ctx.get(), data, static_cast<std::size_t>(tail));
        }
    } else {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        std::int64_t total = 0;
        for (;;) {
            if (cancelled()) return std::nullopt;
            const ssize_t n = readAt(fd, data, kFullChunk, total);
            if (n < 0) return std::nullopt;
            if (n == 0) break;
            EVP_DigestUpdate(ctx.get(), data, static_cast<std::size_t>(n));
            total += n;
            // A file that grows while it is read has changed: not comparable.
            if (total > length) return std::nullopt;
        }
        // Catches a file that shrank: reading reached the end before the length the stat reported.
        if (total != length) return std::nullopt;
    }

    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int mdLength = 0;
    if (EVP_DigestFinal_ex(ctx.get(), md, &mdLength) != 1) return std::nullopt;
    return FileDigest{toHex(md, mdLength), info.id, info.allocatedSize, info.modified};
}

std::optional<FileDigest> digestFile(const std::string& path, bool partial, std::vector<unsigned char>& buffer) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer. O_NOFOLLOW: a
    // symbolic link put in place of a candidate (to /dev/zero, say) is refused.
    const platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) return std::nullopt;
    const std::optional<platform::FileStat> info = platform::statOf(fd.get());
    if (!info) return std::nullopt;
    return digestFile(fd.get(), *info, partial, buffer);
}

}  // namespace harrowfen
