#include "platform/ProcFs.h"

#include "platform/TextFile.h"
#include "platform/TextParts.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include "platform/UniqueFd.h"

namespace harrowfen::platform {

namespace {

constexpr std::uint64_t kPfKthread = 0x00200000;  // PF_KTHREAD of include/linux/sched.h
constexpr std::size_t kFlagsIndex = 6;            // field 9, counted from field 3 (the state)
constexpr std::size_t kStartTimeIndex = 19;       // field 22

// The text after "Key:" on the line that starts with it; none without one.
std::optional<std::string_view> statusValue(std::string_view text, std::string_view key) {
    std::optional<std::string_view> value;
    forEachLine(text, [&](std::string_view line) {
        if (!value && line.size() > key.size() && line.starts_with(key) && line[key.size()] == ':')
            value = trimmed(line.substr(key.size() + 1));
    });
    return value;
}

// "123 kB" -> 123.
std::optional<std::uint64_t> kibibytes(std::string_view value) {
    std::size_t space = value.find(' ');
    return wholeNumber<std::uint64_t>(value.substr(0, space));
}

std::string procPath(std::int32_t pid, const char* leaf) { return "/proc/" + std::to_string(pid) + "/" + leaf; }

// stat and status are generated whole on the first read and fit in a page, so
// a read that returns less than the buffer has the whole file: one read
// instead of two (the second would only confirm the end). A snapshot does this
// for every process; a larger file falls back to reading to its end.
std::optional<std::string> readProcFile(const std::string& path) {
    constexpr std::size_t kPage = 4096;
    char buffer[kPage];
    ssize_t n;
    {
        const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        if (!fd.valid()) return std::nullopt;
        do n = ::read(fd.get(), buffer, sizeof buffer);
        while (n < 0 && errno == EINTR);
    }
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<std::size_t>(n));
    return readTextFile(path);
}

}  // namespace

std::optional<ProcStat> parseProcStat(std::string_view text) {
    std::size_t close = text.rfind(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(close + 1);
    std::optional<std::uint64_t> flags;
    std::optional<std::uint64_t> start;
    std::size_t index = 0;
    std::size_t pos = 0;
    while (pos < rest.size() && index <= kStartTimeIndex) {
        while (pos < rest.size() && (rest[pos] == ' ' || rest[pos] == '\n')) ++pos;
        if (pos >= rest.size()) break;
        std::size_t end = pos;
        while (end < rest.size() && rest[end] != ' ' && rest[end] != '\n') ++end;
        std::string_view field = rest.substr(pos, end - pos);
        if (index == kFlagsIndex) flags = wholeNumber<std::uint64_t>(field);
        if (index == kStartTimeIndex) start = wholeNumber<std::uint64_t>(field);
        ++index;
        pos = end;
    }
    if (!flags || !start) return std::nullopt;
    return ProcStat{(*flags & kPfKthread) != 0, *start};
}

std::optional<std::uint64_t> parseStatusFootprint(std::string_view text) {
    auto anon = statusValue(text, "RssAnon");
    if (!anon) return std::nullopt;
    auto anonKiB = kibibytes(*anon);
    if (!anonKiB) return std::nullopt;
    std::uint64_t swapKiB = 0;
    if (auto swap = statusValue(text, "VmSwap")) {
        auto parsed = kibibytes(*swap);
        if (!parsed) return std::nullopt;
        swapKiB = *parsed;
    }
    std::uint64_t sum = 0;
    std::uint64_t bytes = 0;
    if (__builtin_add_overflow(*anonKiB, swapKiB, &sum) || __builtin_mul_overflow(sum, 1024u, &bytes))
        return std::nullopt;
    return bytes;
}

std::optional<std::uint64_t> parseStatmAnonymous(std::string_view text, std::uint64_t pageSize) {
    // "size resident shared text lib data dt", in pages.
    std::optional<std::uint64_t> figures[3];
    std::size_t pos = 0;
    for (auto& figure : figures) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        std::size_t end = pos;
        while (end < text.size() && text[end] != ' ' && text[end] != '\n') ++end;
        figure = wholeNumber<std::uint64_t>(text.substr(pos, end - pos));
        if (!figure) return std::nullopt;
        pos = end;
    }
    const std::uint64_t resident = *figures[1];
    const std::uint64_t shared = *figures[2];
    std::uint64_t bytes = 0;
    if (shared > resident || __builtin_mul_overflow(resident - shared, pageSize, &bytes)) return std::nullopt;
    return bytes;
}

std::optional<std::uint32_t> parseStatusEffectiveUid(std::string_view text) {
    auto uids = statusValue(text, "Uid");
    if (!uids) return std::nullopt;
    // Real, effective, saved, file-system ids, separated by tabs.
    std::string_view rest = *uids;
    std::size_t sep = rest.find_first_of(" \t");
    if (sep == std::string_view::npos) return std::nullopt;
    rest = trimmed(rest.substr(sep));
    return wholeNumber<std::uint32_t>(rest.substr(0, rest.find_first_of(" \t")));
}

std::string withoutDeletedMark(std::string path) {
    constexpr std::string_view mark = " (deleted)";
    if (path.ends_with(mark)) path.resize(path.size() - mark.size());
    return path;
}

std::optional<std::string> executablePath(std::int32_t pid) {
    char buffer[4096];
    std::string link = procPath(pid, "exe");
    ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (n <= 0) return std::nullopt;
    return withoutDeletedMark(std::string(buffer, static_cast<std::size_t>(n)));
}

std::optional<std::uint64_t> footprint(std::int32_t pid) {
    auto text = readProcFile(procPath(pid, "status"));
    return text ? parseStatusFootprint(*text) : std::nullopt;
}

std::optional<std::uint64_t> anonymousResident(std::int32_t pid) {
    static const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pageSize <= 0) return std::nullopt;
    auto text = readProcFile(procPath(pid, "statm"));
    return text ? parseStatmAnonymous(*text, static_cast<std::uint64_t>(pageSize)) : std::nullopt;
}

std::optional<ProcStat> procStat(std::int32_t pid) {
    auto text = readProcFile(procPath(pid, "stat"));
    return text ? parseProcStat(*text) : std::nullopt;
}

std::optional<std::uint32_t> effectiveUid(std::int32_t pid) {
    auto text = readProcFile(procPath(pid, "status"));
    return text ? parseStatusEffectiveUid(*text) : std::nullopt;
}

}  // namespace harrowfen::platform
