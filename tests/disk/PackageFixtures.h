#pragma once
// Debian and RPM package files built in memory for the package tests and the
// package bench, honest ones and hostile ones: a control archive that
// decompresses to gigabytes from a few kilobytes on disk, made of complete
// compressed streams one after another (every decompressor the package
// reader uses reads such a concatenation as one stream).

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace harrowfen::testing {

enum class Compression { none, gzip, xz, zstd, bzip2 };

// "gzip", "xz", "zstd", "bzip2" or "none".
const char* compressionName(Compression compression);
// The suffix of a member compressed so: ".gz", ".xz", ".zst", ".bz2" or "".
std::string compressionSuffix(Compression compression);

// `bytes` as one complete compressed stream (unchanged for none).
std::string compressed(Compression compression, std::string_view bytes);
// `count` zero bytes as one complete compressed stream, never held whole in memory.
std::string compressedZeros(Compression compression, std::uint64_t count);

// The 512-byte tar header of a regular file of `size` bytes (its size in GNU
// base-256 form where the octal field is too small).
std::string tarHeader(const std::string& name, std::uint64_t size);
// A tar archive holding `files` (name, content) in order, compressed as asked.
std::string tarOf(const std::vector<std::pair<std::string, std::string>>& files, Compression compression);
// An ar archive as dpkg-deb writes it: the global header, then each member
// with its 60-byte header, padded to an even length.
std::string arOf(const std::vector<std::pair<std::string, std::string>>& members);

// A control file whose package is `package`.
std::string controlFor(const std::string& package);
// A Debian package: debian-binary, a control archive holding conffiles,
// control and md5sums, and a small data archive.
std::string debOf(const std::string& control, Compression compression = Compression::xz);
// A Debian package around the given control archive bytes, its member named
// control.tar + the compression's suffix.
std::string debAround(const std::string& controlArchive, Compression compression);

// A control archive whose first entry "./filler" holds `chunks` x
// `chunkBytes` zeros and whose second is "./control" naming `package`: one
// compressed stream for the first header, the same compressed chunk of zeros
// `chunks` times, one stream for the rest. A reader that skips the filler by
// decompressing it works through chunks x chunkBytes bytes.
std::string zeroFilledControlArchive(Compression compression, std::uint64_t chunkBytes, std::uint64_t chunks,
                                     const std::string& package);

// `count` complete `compression` streams of nothing, one after another.
std::string emptyStreams(Compression compression, std::uint64_t count);

// A control archive compressed twice over: `outer` streams that unpack to
// `chunks` x `chunkBytes` bytes of complete empty `inner` streams (as many
// whole ones as fit in each chunk), then one `outer` stream holding the
// `inner` stream of a tar with "./control" naming `package`. Read with the
// outer decompressor alone it is no tar; a reader that stacks the inner
// decompressor on it works through chunks x chunkBytes bytes of which the
// inner one hands nothing on.
std::string layeredControlArchive(Compression outer, Compression inner, std::uint64_t chunkBytes, std::uint64_t chunks,
                                  const std::string& package);

// An RPM header structure with the given (tag, type, data) entries.
std::string rpmHeader(const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string>>& entries);
// A lead, a signature header (padded to 8 bytes) and a main header holding
// the version tag and then the name tag.
std::string rpmOf(const std::string& name);
void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value);

}  // namespace harrowfen::testing
