/*
 * Builds package files in memory for the package tests: compressed streams, tar and ar archives,
 * Debian packages and RPM headers. Every compressed output comes from a libarchive writer whose
 * bytes a write callback appends to a std::string. compressedStream feeds its data a MiB at a time
 * through a caller's fill function, so filler of any size is never held whole; compressed and
 * compressedZeros wrap it. The hostile control archives are whole compressed streams laid one
 * after another, with a hand-built tar header (tarHeader) as its own stream so one compressed
 * chunk of zeros can be repeated behind it. Any libarchive status below ARCHIVE_WARN throws
 * std::runtime_error.
 */
#include "disk/PackageFixtures.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace harrowfen::testing {

namespace {

// Write callback: appends the buffer to the std::string given as client data and reports every
// byte written, so the writer never sees a short write.
la_ssize_t appendTo(archive*, void* clientData, const void* buffer, size_t length) {
    static_cast<std::string*>(clientData)->append(static_cast<const char*>(buffer), length);
    return static_cast<la_ssize_t>(length);
}

// ARCHIVE_OK and ARCHIVE_WARN pass; ARCHIVE_FAILED and ARCHIVE_FATAL throw with libarchive's
// message, or "?" when it has none, prefixed by `what`.
void check(archive* a, int status, const char* what) {
    if (status < ARCHIVE_WARN)
        throw std::runtime_error(std::string(what) + ": " + (archive_error_string(a) ? archive_error_string(a) : "?"));
}

// An archive writer of `format` with the compression's filter, writing into
// `out` byte for byte: no block padding after the last byte.
archive* writerInto(std::string& out, Compression compression, const std::function<int(archive*)>& format) {
    archive* a = archive_write_new();
    check(a, format(a), "format");
    switch (compression) {
        case Compression::none:
            break;
        case Compression::gzip:
            check(a, archive_write_add_filter_gzip(a), "gzip");
            // The strongest level packs zeros tightest (about 1,000 to 1).
            check(a, archive_write_set_filter_option(a, nullptr, "compression-level", "9"), "level");
            break;
        case Compression::xz:
            check(a, archive_write_add_filter_xz(a), "xz");
            check(a, archive_write_set_filter_option(a, nullptr, "compression-level", "1"), "level");
            break;
        case Compression::zstd:
            check(a, archive_write_add_filter_zstd(a), "zstd");
            break;
        case Compression::bzip2:
            check(a, archive_write_add_filter_bzip2(a), "bzip2");
            break;
    }
    // A block size of 0 turns blocking off and a last block of 1 byte keeps it unpadded; padding
    // would otherwise sit between streams that callers concatenate.
    check(a, archive_write_set_bytes_per_block(a, 0), "block");
    check(a, archive_write_set_bytes_in_last_block(a, 1), "last block");
    // `out` is the client data, so it must outlive the writer until finish.
    check(a, archive_write_open(a, &out, nullptr, appendTo, nullptr), "open");
    return a;
}

void finish(archive* a) {
    // Closing flushes the compressor's trailer through appendTo, completing the stream before the
    // writer is freed.
    check(a, archive_write_close(a), "close");
    archive_write_free(a);
}

// One stream of `count` bytes produced by `fill` a MiB at a time.
std::string compressedStream(Compression compression, std::uint64_t count,
                             const std::function<void(char*, std::size_t, std::uint64_t)>& fill) {
    std::string out;
    // The raw format writes one entry's data with no archive headers, so the output is the bare
    // compressed stream.
    archive* a = writerInto(out, compression, archive_write_set_format_raw);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, "data");
    archive_entry_set_filetype(entry, AE_IFREG);
    // The raw format takes a single regular-file entry; its pathname does not appear in the
    // output.
    check(a, archive_write_header(a, entry), "header");
    archive_entry_free(entry);
    std::string chunk(1 << 20, '\0');
    // `fill` gets the absolute offset of each piece: for 2.5 MiB the pieces are 1 MiB at 0, 1 MiB
    // at 1048576 and 0.5 MiB at 2097152.
    for (std::uint64_t done = 0; done < count;) {
        const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), count - done));
        fill(chunk.data(), size, done);
        // A short write is turned into a throw by handing check a fatal status.
        if (archive_write_data(a, chunk.data(), size) != static_cast<la_ssize_t>(size)) check(a, ARCHIVE_FATAL, "data");
        done += size;
    }
    finish(a);
    return out;
}

void putOctal(char* field, std::size_t width, std::uint64_t value) {
    // Writes width-1 zero-padded octal digits and a NUL in the last byte: width 8 and 0644 give
    // "0000644" then NUL.
    std::snprintf(field, width, "%0*llo", static_cast<int>(width - 1), static_cast<unsigned long long>(value));
}

struct CompressionNames {
    Compression compression;
    const char* name;
    const char* suffix;
};

constexpr CompressionNames kCompressionNames[] = {{Compression::none, "none", ""},
                                                  {Compression::gzip, "gzip", ".gz"},
                                                  {Compression::xz, "xz", ".xz"},
                                                  {Compression::zstd, "zstd", ".zst"},
                                                  {Compression::bzip2, "bzip2", ".bz2"}};

// An enumerator missing from the table falls back to the none entry.
const CompressionNames& namesOf(Compression compression) {
    for (const CompressionNames& names : kCompressionNames)
        if (names.compression == compression) return names;
    return kCompressionNames[0];
}

}  // namespace

const char* compressionName(Compression compression) { return namesOf(compression).name; }

std::string compressionSuffix(Compression compression) { return namesOf(compression).suffix; }

std::string compressed(Compression compression, std::string_view bytes) {
    // None returns no stream at all, so compressed(none, "") is empty.
    if (compression == Compression::none) return std::string(bytes);
    return compressedStream(compression, bytes.size(), [bytes](char* out, std::size_t size, std::uint64_t at) {
        std::memcpy(out, bytes.data() + at, size);
    });
}

std::string compressedZeros(Compression compression, std::uint64_t count) {
    // Unlike the compressed cases, none builds all `count` zeros in memory.
    if (compression == Compression::none) return std::string(count, '\0');
    return compressedStream(compression, count,
                            [](char* out, std::size_t size, std::uint64_t) { std::memset(out, 0, size); });
}

std::string tarHeader(const std::string& name, std::uint64_t size) {
    std::string header(512, '\0');
    // Names are cut at the 100-byte name field, with no NUL when they fill it.
    std::memcpy(header.data(), name.data(), std::min<std::size_t>(name.size(), 100));
    putOctal(&header[100], 8, 0644);  // mode
    putOctal(&header[108], 8, 0);     // uid
    putOctal(&header[116], 8, 0);     // gid
    // The 12-byte size field holds 11 octal digits, below 8^11 = 2^33; a size of 8 GiB (2^33)
    // takes the base-256 branch.
    if (size < (std::uint64_t{1} << 33)) {
        putOctal(&header[124], 12, size);
    } else {
        header[124] = static_cast<char>(0x80);  // base-256, big-endian in the remaining 11 bytes
        // The low eight bytes of the size land in bytes 128 to 135 and 125 to 127 stay zero; 2^33
        // puts 0x02 at byte 131.
        for (int i = 0; i < 8; ++i) header[135 - i] = static_cast<char>((size >> (8 * i)) & 0xff);
    }
    putOctal(&header[136], 12, 0);  // mtime
    header[156] = '0';              // a regular file
    std::memcpy(&header[257],
                "ustar\0"
                "00",
                8);
    // The checksum is summed with its own field set to eight spaces.
    std::memset(&header[148], ' ', 8);
    unsigned sum = 0;
    for (const char c : header) sum += static_cast<unsigned char>(c);
    // Six octal digits and snprintf's NUL fill bytes 148 to 154; the largest sum, 512 x 255 =
    // 130560, fits in six digits.
    std::snprintf(&header[148], 8, "%06o", sum);
    header[155] = ' ';
    return header;
}

std::string tarOf(const std::vector<std::pair<std::string, std::string>>& files, Compression compression) {
    std::string out;
    archive* a = writerInto(out, compression, archive_write_set_format_gnutar);
    for (const auto& [name, content] : files) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_size(entry, static_cast<la_int64_t>(content.size()));
        check(a, archive_write_header(a, entry), "header");
        archive_write_data(a, content.data(), content.size());
        archive_entry_free(entry);
    }
    finish(a);
    return out;
}

std::string arOf(const std::vector<std::pair<std::string, std::string>>& members) {
    std::string ar = "!<arch>\n";
    for (const auto& [name, data] : members) {
        char header[61];
        // Fields are left-aligned and space-padded: name 16, mtime 12, uid 6, gid 6, mode 8, size
        // 10, then "`\n", 60 characters plus the NUL that sizes the buffer at 61.
        std::snprintf(header, sizeof header, "%-16s%-12s%-6s%-6s%-8s%-10zu`\n", name.c_str(), "0", "0", "0", "100644",
                      data.size());
        // Only the 60 header bytes are kept, dropping snprintf's NUL.
        ar.append(header, 60);
        ar += data;
        // An odd-sized member gets a '\n' so the next header starts at an even offset; "2.0\n" has
        // 4 bytes and gets none.
        if (data.size() % 2) ar += '\n';
    }
    return ar;
}

std::string controlFor(const std::string& package) {
    // The name is spliced in unchecked, so invalid names such as "-rf" reach the reader.
    return "Package: " + package + "\nVersion: 1.0-1\nArchitecture: amd64\nDescription: a tool\n more about it\n";
}

std::string debAround(const std::string& controlArchive, Compression compression) {
    // The data member is xz whatever the control archive's compression.
    return arOf({{"debian-binary", "2.0\n"},
                 {"control.tar" + compressionSuffix(compression), controlArchive},
                 {"data.tar.xz", tarOf({{"./usr/bin/tool", "#!/bin/sh\n"}}, Compression::xz)}});
}

std::string debOf(const std::string& control, Compression compression) {
    return debAround(
        tarOf({{"./conffiles", "/etc/tool.conf\n"}, {"./control", control}, {"./md5sums", ""}}, compression),
        compression);
}

std::string zeroFilledControlArchive(Compression compression, std::uint64_t chunkBytes, std::uint64_t chunks,
                                     const std::string& package) {
    const std::uint64_t filler = chunkBytes * chunks;
    std::string archive = compressed(compression, tarHeader("./filler", filler));
    const std::string zeros = compressedZeros(compression, chunkBytes);
    archive.reserve(archive.size() + zeros.size() * chunks + 4096);
    // Each copy is a complete stream, so a decompressor reading the concatenation yields chunks x
    // chunkBytes zeros.
    for (std::uint64_t i = 0; i < chunks; ++i) archive += zeros;
    // The filler's padding to a whole record, the control file and the end.
    const std::string control = controlFor(package);
    // Pads the filler to a whole 512-byte record: 1 MiB needs none, 1000 bytes needs 24.
    std::string rest((512 - filler % 512) % 512, '\0');
    rest += tarHeader("./control", control.size()) + control;
    // After the control file's own padding, 1024 zero bytes are the tar's two empty end records.
    rest += std::string((512 - control.size() % 512) % 512 + 1024, '\0');
    return archive + compressed(compression, rest);
}

std::string emptyStreams(Compression compression, std::uint64_t count) {
    // For none this is empty, and so is the result.
    const std::string empty = compressed(compression, "");
    std::string streams;
    streams.reserve(empty.size() * count);
    for (std::uint64_t i = 0; i < count; ++i) streams += empty;
    return streams;
}

std::string layeredControlArchive(Compression outer, Compression inner, std::uint64_t chunkBytes, std::uint64_t chunks,
                                  const std::string& package) {
    const std::string empty = compressed(inner, "");
    if (empty.empty()) throw std::invalid_argument("the inner layer must compress");
    // Only whole inner streams fit: 1 MiB of 20-byte streams holds 52428 of them, 1048560 bytes.
    const std::uint64_t perChunk = chunkBytes / empty.size();
    const std::string chunk =
        compressedStream(outer, perChunk * empty.size(), [&](char* out, std::size_t size, std::uint64_t at) {
            // Indexing by absolute offset keeps the repeated stream continuous across
            // compressedStream's 1 MiB pieces.
            for (std::size_t i = 0; i < size; ++i) out[i] = empty[(at + i) % empty.size()];
        });
    std::string archive;
    archive.reserve(chunk.size() * chunks + 4096);
    for (std::uint64_t i = 0; i < chunks; ++i) archive += chunk;
    return archive + compressed(outer, tarOf({{"./control", controlFor(package)}}, inner));
}

void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value) {
    // Most significant byte first: 1000 becomes 00 00 03 E8.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
}

// Each index entry is 16 bytes: tag, type, offset into the data store, and a count of 1; values
// are concatenated without alignment.
std::string rpmHeader(const std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string>>& entries) {
    std::string index, data;
    for (const auto& [tag, type, value] : entries) {
        std::string entry(16, '\0');
        putBigEndian(entry, 0, tag);
        putBigEndian(entry, 4, type);
        putBigEndian(entry, 8, static_cast<std::uint32_t>(data.size()));
        putBigEndian(entry, 12, 1);
        index += entry;
        data += value;
    }
    // An 8-byte fixed prefix, then the entry count at offset 8 and the data size at 12.
    std::string header = std::string("\x8e\xad\xe8\x01\0\0\0\0", 8) + std::string(8, '\0');
    putBigEndian(header, 8, static_cast<std::uint32_t>(entries.size()));
    putBigEndian(header, 12, static_cast<std::uint32_t>(data.size()));
    return header + index + data;
}

std::string rpmOf(const std::string& name) {
    // The 96-byte lead is zero apart from its first four bytes.
    std::string lead(96, '\0');
    lead.replace(0, 4, "\xed\xab\xee\xdb");
    std::string signature = rpmHeader({{1000, 7, std::string("sig-bytes-x", 11)}});  // 16+16+11: padded by 5
    // Pads to a multiple of 8: 43 bytes get 5 zeros, so the main header starts at 96 + 48.
    signature += std::string((8 - signature.size() % 8) % 8, '\0');
    // The version is "2.4" with its NUL (4 bytes) and the name gets its own NUL; tag 1001 comes
    // first, and "payload" trails the main header.
    return lead + signature + rpmHeader({{1001, 6, std::string("2.4", 4)}, {1000, 6, name + std::string(1, '\0')}}) +
           "payload";
}

}  // namespace harrowfen::testing
