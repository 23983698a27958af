#include "disk/FileDigest.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/UniqueFd.h"

namespace harrowfen {

namespace {

struct MdCtxFree {
    void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

// Up to `length` bytes at `offset`, retrying short reads until end of file.
// The count read, or -1 when a read fails.
ssize_t readAt(int fd, unsigned char* into, std::size_t length, off_t offset) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, into + done, length - done, offset + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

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

std::optional<FileDigest> digestFile(const std::string& path, bool partial, std::vector<unsigned char>& buffer) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer. O_NOFOLLOW: a
    // symbolic link put in place of a candidate (to /dev/zero, say) is refused.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    const platform::UniqueFd closer(fd);

    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;

    MdCtx ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
    if (buffer.size() < kFullChunk) buffer.resize(kFullChunk);
    unsigned char* const data = buffer.data();

    const std::int64_t length = st.st_size;
    if (partial) {
        const ssize_t head = readAt(fd, data, kPartialSpan, 0);
        if (head > 0) EVP_DigestUpdate(ctx.get(), data, static_cast<std::size_t>(head));
        if (length > 2 * kPartialSpan) {
            const ssize_t tail = readAt(fd, data, kPartialSpan, length - kPartialSpan);
            if (tail > 0) EVP_DigestUpdate(ctx.get(), data, static_cast<std::size_t>(tail));
        }
    } else {
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        std::int64_t total = 0;
        for (;;) {
            const ssize_t n = ::read(fd, data, kFullChunk);
            if (n < 0) {
                if (errno == EINTR) continue;
                return std::nullopt;
            }
            if (n == 0) break;
            EVP_DigestUpdate(ctx.get(), data, static_cast<std::size_t>(n));
            total += n;
            // A file that grows while it is read has changed: not comparable.
            if (total > length) return std::nullopt;
        }
        if (total != length) return std::nullopt;
    }

    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int mdLength = 0;
    if (EVP_DigestFinal_ex(ctx.get(), md, &mdLength) != 1) return std::nullopt;
    const auto sinceEpoch = std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    return FileDigest{toHex(md, mdLength),
                      platform::FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)},
                      static_cast<std::int64_t>(st.st_blocks) * 512,
                      TimePoint(std::chrono::duration_cast<TimePoint::duration>(sinceEpoch))};
}

}  // namespace harrowfen
