#include "disk/PackageFiles.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QString>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <vector>

#include "disk/Log.h"
#include "platform/UniqueFd.h"

namespace harrowfen::DiskKnowledge {

namespace {

constexpr std::size_t kMaxNameLength = 255;
// A control archive holds the package's metadata and maintainer scripts:
// kilobytes, rarely a few hundred. Anything far larger is not read.
constexpr la_int64_t kMaxControlArchive = 4 * 1024 * 1024;
static_assert(kMaxControlArchive <= kMaxPackageBytes);
constexpr la_int64_t kMaxControlFile = 1024 * 1024;
// The control file comes among the first entries of the control archive;
// a long search is not worth decompressing for.
constexpr int kMaxControlEntries = 64;

bool isLowerAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool isAlnum(char c) { return isLowerAlnum(c) || (c >= 'A' && c <= 'Z'); }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A regular file opened for reading without following a final link and
// without blocking on a FIFO; -1 otherwise.
platform::UniqueFd openRegular(const std::string& path) {
    platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (fd.get() >= 0 && (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))) return platform::UniqueFd(-1);
    return fd;
}

struct ArchiveDeleter {
    void operator()(archive* a) const { archive_read_free(a); }
};
using Archive = std::unique_ptr<archive, ArchiveDeleter>;

bool stopAsked(const StopTest& stop) { return stop && stop(); }

// Reads the current entry's data, at most `limit` bytes; none when it is
// larger, cannot be read or a stop is asked.
std::optional<std::string> entryData(archive* a, archive_entry* entry, la_int64_t limit, const StopTest& stop) {
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > limit) return std::nullopt;
    std::string data;
    std::array<char, 16384> chunk;
    for (;;) {
        if (stopAsked(stop)) return std::nullopt;
        const la_ssize_t got = archive_read_data(a, chunk.data(), chunk.size());
        if (got < 0) return std::nullopt;
        if (got == 0) return data;
        if (static_cast<la_int64_t>(data.size()) + got > limit) return std::nullopt;
        data.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

// The control member is handed to its decompressor in blocks of this size
// and Stop is asked before each: a decompressor that hands nothing on (a run
// of empty streams) works through no more than this between two asks.
constexpr std::size_t kMemberBlock = 16 * 1024;

// The decompressor of a control member by the member's name, as dpkg reads
// it: control.tar, control.tar.gz, control.tar.xz or control.tar.zst, and
// control.tar.bz2 as this reader has always taken it. None for any other name.
std::optional<int> controlCompression(std::string_view member) {
    struct Named {
        std::string_view name;
        int filter;
    };
    static constexpr Named kNamed[] = {{"control.tar", ARCHIVE_FILTER_NONE},
                                       {"control.tar.gz", ARCHIVE_FILTER_GZIP},
                                       {"control.tar.xz", ARCHIVE_FILTER_XZ},
                                       {"control.tar.zst", ARCHIVE_FILTER_ZSTD},
                                       {"control.tar.bz2", ARCHIVE_FILTER_BZIP2}};
    for (const Named& named : kNamed)
        if (member == named.name) return named.filter;
    return std::nullopt;
}

// A control member decompressed as a plain stream and handed to the tar
// reader a chunk at a time, so that every byte the tar reader takes, also
// for the entries it skips, is counted: at most kMaxPackageBytes in all, and
// none once a stop is asked.
//
// The member goes through the one decompressor its name says, set rather
// than detected. Detection stacks another decompressor on every compressed
// stream it finds in the last one's output; one that hands the tar reader
// nothing (empty gzip streams inside zstd) then works through all that the
// one below it unpacks, tens of GiB from a few MB, without the count or Stop
// being looked at. With one decompressor what it unpacks is what the tar
// reader is handed, and its input comes a block at a time, Stop asked before
// each block.
class UnpackedStream {
public:
    UnpackedStream(std::string_view member, int compression, const StopTest& stop, PackageReadCost* cost)
        : m_member(member), m_stop(stop), m_cost(cost) {
        m_source.reset(archive_read_new());
        if (!m_source) return;
        archive_read_support_format_raw(m_source.get());
        // Anything but ARCHIVE_OK: the decompressor is missing or would be an
        // outside program.
        if (compression != ARCHIVE_FILTER_NONE &&
            archive_read_append_filter(m_source.get(), compression) != ARCHIVE_OK) {
            m_source.reset();
            return;
        }
        archive_entry* entry = nullptr;
        const bool opened =
            archive_read_open(m_source.get(), this, nullptr, &UnpackedStream::readMember, nullptr) == ARCHIVE_OK &&
            archive_read_next_header(m_source.get(), &entry) == ARCHIVE_OK;
        account();
        if (!opened) m_source.reset();
    }

    bool valid() const { return m_source != nullptr; }
    bool pastBound() const { return m_pastBound; }

    // The cost so far, from the byte counts of every layer of the source.
    void account() {
        if (!m_cost || !m_source) return;
        const int filters = archive_filter_count(m_source.get());
        m_cost->layers = filters - 1;
        m_cost->memberBytes = archive_filter_bytes(m_source.get(), -1);
        std::int64_t unpacked = 0;
        for (int i = 0; i + 1 < filters; ++i) unpacked += archive_filter_bytes(m_source.get(), i);
        m_cost->unpackedBytes = unpacked;
    }

    // libarchive's read callback for the tar reader.
    static la_ssize_t read(archive* reader, void* self, const void** buffer) {
        return static_cast<UnpackedStream*>(self)->next(reader, buffer);
    }

private:
    // libarchive's read callback for the decompressor: the member's next block.
    static la_ssize_t readMember(archive* source, void* self, const void** buffer) {
        auto& stream = *static_cast<UnpackedStream*>(self);
        stream.account();
        if (stopAsked(stream.m_stop)) {
            archive_set_error(source, ECANCELED, "stopped");
            return ARCHIVE_FATAL;
        }
        const std::size_t size = std::min(kMemberBlock, stream.m_member.size() - stream.m_handed);
        *buffer = stream.m_member.data() + stream.m_handed;
        stream.m_handed += size;
        return static_cast<la_ssize_t>(size);
    }

    la_ssize_t next(archive* reader, const void** buffer) {
        account();
        if (stopAsked(m_stop)) {
            archive_set_error(reader, ECANCELED, "stopped");
            return ARCHIVE_FATAL;
        }
        const la_ssize_t got = archive_read_data(m_source.get(), m_chunk.data(), m_chunk.size());
        if (got < 0) {
            archive_set_error(reader, EIO, "the control archive cannot be decompressed");
            return ARCHIVE_FATAL;
        }
        if (m_delivered + got > kMaxPackageBytes) {
            m_pastBound = true;
            archive_set_error(reader, EFBIG, "the control archive unpacks to more than the bound");
            return ARCHIVE_FATAL;
        }
        m_delivered += got;
        *buffer = m_chunk.data();
        return got;
    }

    Archive m_source;
    std::string_view m_member;
    std::size_t m_handed = 0;
    const StopTest& m_stop;
    PackageReadCost* m_cost;
    std::int64_t m_delivered = 0;
    bool m_pastBound = false;
    std::array<char, 65536> m_chunk{};
};

// The control file inside a control member (a tar, compressed as `compression`).
std::optional<std::string> controlFile(const std::string& member, int compression, const std::string& path,
                                       const StopTest& stop, PackageReadCost* cost) {
    UnpackedStream unpacked(member, compression, stop, cost);
    Archive a(archive_read_new());
    if (!a || !unpacked.valid()) return std::nullopt;
    archive_read_support_format_tar(a.get());
    if (archive_read_open(a.get(), &unpacked, nullptr, &UnpackedStream::read, nullptr) != ARCHIVE_OK)
        return std::nullopt;
    std::optional<std::string> control;
    archive_entry* entry = nullptr;
    for (int i = 0; i < kMaxControlEntries && archive_read_next_header(a.get(), &entry) == ARCHIVE_OK; ++i) {
        const char* name = archive_entry_pathname(entry);
        if (!name) continue;
        const std::string_view entryPath(name);
        if ((entryPath == "./control" || entryPath == "control") && archive_entry_filetype(entry) == AE_IFREG) {
            control = entryData(a.get(), entry, kMaxControlFile, stop);
            break;
        }
    }
    unpacked.account();
    if (unpacked.pastBound())
        qCDebug(logDisk) << "gave up reading" << QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()))
                         << ": its control archive unpacks to more than" << kMaxPackageBytes
                         << "bytes before its control file ends";
    return control;
}

std::uint32_t bigEndian32(const unsigned char* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

bool readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset) {
    auto* out = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t got = ::pread(fd, out, size, static_cast<off_t>(offset));
        if (got <= 0) return false;
        out += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

// An RPM header structure at `offset`: its index entry count and data size,
// checked against the limits rpm itself keeps.
struct HeaderIntro {
    std::uint32_t entries = 0;
    std::uint32_t dataSize = 0;
};
constexpr std::uint32_t kMaxHeaderEntries = 0x0000ffff;
constexpr std::uint32_t kMaxHeaderData = 256u * 1024 * 1024;
// The most the name read takes from the file: the lead's magic, two header
// intros, the largest index and a name.
static_assert(4 + 2 * 16 + std::int64_t{kMaxHeaderEntries} * 16 + kMaxNameLength + 1 <= kMaxPackageBytes);
constexpr std::uint64_t kRpmLeadSize = 96;
constexpr std::uint32_t kRpmTagName = 1000;
constexpr std::uint32_t kRpmStringType = 6;

std::optional<HeaderIntro> headerIntro(int fd, std::uint64_t offset) {
    unsigned char intro[16];
    if (!readAt(fd, intro, sizeof intro, offset)) return std::nullopt;
    // Magic 8E AD E8, version 1, four reserved bytes.
    if (intro[0] != 0x8e || intro[1] != 0xad || intro[2] != 0xe8 || intro[3] != 0x01) return std::nullopt;
    const HeaderIntro header{bigEndian32(intro + 8), bigEndian32(intro + 12)};
    if (header.entries == 0 || header.entries > kMaxHeaderEntries || header.dataSize > kMaxHeaderData)
        return std::nullopt;
    return header;
}

}  // namespace

std::optional<PackageFormat> packageFormat(std::string_view lowerExt) {
    if (lowerExt == "deb") return PackageFormat::deb;
    if (lowerExt == "rpm") return PackageFormat::rpm;
    return std::nullopt;
}

bool isDebianPackageName(std::string_view name) {
    if (name.size() < 2 || name.size() > kMaxNameLength || !isLowerAlnum(name.front())) return false;
    for (char c : name)
        if (!isLowerAlnum(c) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

bool isRpmPackageName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength || !(isAlnum(name.front()) || name.front() == '_')) return false;
    for (char c : name)
        if (!isAlnum(c) && c != '+' && c != '-' && c != '.' && c != '_') return false;
    return true;
}

std::optional<std::string> controlPackageName(std::string_view control) {
    while (!control.empty()) {
        const auto end = control.find('\n');
        const std::string_view line = control.substr(0, end);
        control = end == std::string_view::npos ? std::string_view() : control.substr(end + 1);
        if (trimmed(line).empty()) break;                           // the first paragraph ends
        if (line.front() == ' ' || line.front() == '\t') continue;  // a continuation line
        const auto colon = line.find(':');
        if (colon == std::string_view::npos || !equalsIgnoringCase(line.substr(0, colon), "Package")) continue;
        const std::string_view name = trimmed(line.substr(colon + 1));
        if (!isDebianPackageName(name)) return std::nullopt;
        return std::string(name);
    }
    return std::nullopt;
}

std::optional<std::string> debPackageName(const std::string& path, const StopTest& stop, PackageReadCost* cost) {
    if (stopAsked(stop)) return std::nullopt;
    const platform::UniqueFd fd = openRegular(path);
    if (fd.get() < 0) return std::nullopt;
    Archive a(archive_read_new());
    if (!a) return std::nullopt;
    archive_read_support_format_ar(a.get());
    if (archive_read_open_fd(a.get(), fd.get(), 16384) != ARCHIVE_OK) return std::nullopt;
    // "debian-binary" first, then the control archive, then the data.
    archive_entry* entry = nullptr;
    if (archive_read_next_header(a.get(), &entry) != ARCHIVE_OK || !archive_entry_pathname(entry) ||
        std::string_view(archive_entry_pathname(entry)) != "debian-binary")
        return std::nullopt;
    for (int member = 0; member < 2 && archive_read_next_header(a.get(), &entry) == ARCHIVE_OK; ++member) {
        const char* name = archive_entry_pathname(entry);
        if (!name || !std::string_view(name).starts_with("control.tar")) continue;
        const std::optional<int> compression = controlCompression(name);
        if (!compression) {
            qCDebug(logDisk) << "gave up reading" << QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()))
                             << ": its control member" << name << "is not one that dpkg reads";
            return std::nullopt;
        }
        const std::optional<std::string> controlArchive = entryData(a.get(), entry, kMaxControlArchive, stop);
        if (!controlArchive) return std::nullopt;
        const std::optional<std::string> control = controlFile(*controlArchive, *compression, path, stop, cost);
        return control ? controlPackageName(*control) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::string> rpmPackageName(const std::string& path, const StopTest& stop) {
    // Only the lead, two header intros, the main header's index and the name
    // are read; the signature header and the payload are passed over by
    // offset, never read nor decompressed, whatever sizes they announce.
    if (stopAsked(stop)) return std::nullopt;
    const platform::UniqueFd fd = openRegular(path);
    if (fd.get() < 0) return std::nullopt;
    unsigned char magic[4];
    if (!readAt(fd.get(), magic, sizeof magic, 0) || magic[0] != 0xed || magic[1] != 0xab || magic[2] != 0xee ||
        magic[3] != 0xdb)
        return std::nullopt;
    // The signature header follows the lead and is padded to 8 bytes; the
    // main header, which holds the name, follows it.
    const std::optional<HeaderIntro> signature = headerIntro(fd.get(), kRpmLeadSize);
    if (!signature || stopAsked(stop)) return std::nullopt;
    std::uint64_t offset = kRpmLeadSize + 16 + std::uint64_t{signature->entries} * 16 + signature->dataSize;
    offset += (8 - offset % 8) % 8;
    const std::optional<HeaderIntro> header = headerIntro(fd.get(), offset);
    if (!header || stopAsked(stop)) return std::nullopt;
    std::vector<unsigned char> index(std::size_t{header->entries} * 16);
    if (!readAt(fd.get(), index.data(), index.size(), offset + 16) || stopAsked(stop)) return std::nullopt;
    const std::uint64_t data = offset + 16 + index.size();
    for (std::size_t i = 0; i < index.size(); i += 16) {
        if (bigEndian32(&index[i]) != kRpmTagName) continue;
        const std::uint32_t at = bigEndian32(&index[i + 8]);
        if (bigEndian32(&index[i + 4]) != kRpmStringType || at >= header->dataSize) return std::nullopt;
        // The name and its terminating NUL, within the data store.
        std::string name(std::min<std::uint64_t>(kMaxNameLength + 1, header->dataSize - at), '\0');
        if (!readAt(fd.get(), name.data(), name.size(), data + at)) return std::nullopt;
        const auto end = name.find('\0');
        if (end == std::string::npos) return std::nullopt;
        name.resize(end);
        if (!isRpmPackageName(name)) return std::nullopt;
        return name;
    }
    return std::nullopt;
}

std::optional<std::string> packageName(PackageFormat format, const std::string& path, const StopTest& stop) {
    return format == PackageFormat::deb ? debPackageName(path, stop) : rpmPackageName(path, stop);
}

}  // namespace harrowfen::DiskKnowledge
