/*
 * Extracts a tar archive entry by entry with libarchive and writes each accepted entry under the
 * target folder. It refuses the whole archive at the first entry whose path, type, link target or
 * running total size breaks the rules. components() and safeEntryPath() normalize each path, and
 * the first entry fixes the one top-level folder. linkStaysInside() checks each link's text, and
 * resolvedLinksStayInside() checks the written tree once every entry is out. checkUnpackedBundle()
 * then compares the executable and Info.plist with the feed.
 */
#include "update/UpdateArchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/MainBundle.h"
#include "platform/PathFacts.h"
#include "update/UpdateFeed.h"

namespace harrowfen {

namespace {

using ArchiveReader = std::unique_ptr<archive, decltype(&archive_read_free)>;
using ArchiveWriter = std::unique_ptr<archive, decltype(&archive_write_free)>;

// SECURE_SYMLINKS refuses writing through an existing link, SECURE_NODOTDOT refuses ".." in paths,
// and NO_OVERWRITE leaves any existing file alone.
constexpr int kExtractFlags = ARCHIVE_EXTRACT_PERM | ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                              ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_NO_OVERWRITE;
// Masking with 0755 drops the set-id and sticky bits and write access for group and others.
constexpr mode_t kKeptPermissions = 0755;

// Splits on '/' and drops empty parts: "./a//b/" gives ".", "a", "b", and an empty path gives
// none.
std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const auto end = slash == std::string::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

// The entry's path without a leading "./" and trailing "/", or none when it
// is absolute, holds "..", or does not lie in one NAME.app folder.
std::optional<std::string> safeEntryPath(const char* raw, std::string& topLevel) {
    if (!raw || raw[0] == '\0' || raw[0] == '/') return std::nullopt;
    std::string joined;
    const auto parts = components(raw);
    for (const auto& part : parts) {
        if (part == "..") return std::nullopt;
        if (part == ".") continue;
        if (!joined.empty()) joined += '/';
        joined += part;
    }
    // A path made only of "." parts is refused.
    if (joined.empty()) return std::nullopt;
    const std::string first = joined.substr(0, joined.find('/'));
    // The first component must be longer than ".app" itself, so "Foo.app" passes and ".app" does
    // not; "./Foo.app/bin/x" yields "Foo.app/bin/x".
    if (first.size() <= 4 || !first.ends_with(".app")) return std::nullopt;
    // The first accepted entry fixes the top-level folder, and every later entry must share it.
    if (topLevel.empty()) topLevel = first;
    if (first != topLevel) return std::nullopt;
    return joined;
}

// Whether every symbolic link below `bundle` resolves, through any chain of
// links, to a place inside it. Each link's own target was checked as text
// before it was written; a chain ("s/../.." where s leads elsewhere) can
// still lead out, which only resolving shows.
bool resolvedLinksStayInside(const std::string& bundle) {
    const std::string root = platform::canonicalPath(bundle);
    if (root.empty()) return false;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(bundle, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // The walk does not descend through directory links, so it stays inside the bundle while
        // it lists the links.
        if (!it->is_symlink(error)) continue;
        const std::string resolved = platform::canonicalPath(it->path().string());
        // Comparing with root plus "/" keeps a sibling such as "Foo.app2" from passing as inside.
        if (resolved != root && !resolved.starts_with(root + "/")) return false;
    }
    // A walk that failed counts as a link leading outside.
    return !error;
}

QString refusal(const char* what) { return QStringLiteral("The update archive %1.").arg(QLatin1String(what)); }

}  // namespace

bool linkStaysInside(const std::string& entryPath, const std::string& target) {
    if (target.empty() || target[0] == '/') return false;
    // Start at the link's folder, below the top-level folder; depth 0 is the top-level folder itself.
    auto where = components(entryPath);
    if (where.empty()) return false;
    where.pop_back();
    // For "Foo.app/Contents/link" the folder is Foo.app/Contents at depth 1. "../x" returns to
    // depth 1 and passes, while "../../x" falls to -1 and fails. A link that is itself the
    // top-level entry starts at -1 and fails.
    int depth = static_cast<int>(where.size()) - 1;
    if (depth < 0) return false;
    for (const auto& part : components(target)) {
        if (part == ".") continue;
        depth += part == ".." ? -1 : 1;
        if (depth < 0) return false;
    }
    return true;
}

std::variant<UnpackedBundle, QString> unpackUpdate(const std::string& archivePath, const std::string& folder) {
    ArchiveReader reader(archive_read_new(), &archive_read_free);
    ArchiveWriter writer(archive_write_disk_new(), &archive_write_free);
    if (!reader || !writer) return refusal("cannot be opened");
    // Only the built-in decompressors: "all" would also start outside programs for some formats.
    archive_read_support_filter_gzip(reader.get());
    archive_read_support_filter_xz(reader.get());
    archive_read_support_format_tar(reader.get());
    archive_read_support_format_gnutar(reader.get());
    archive_write_disk_set_options(writer.get(), kExtractFlags);
    if (archive_read_open_filename(reader.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK) {
        return refusal("cannot be opened");
    }

    std::string topLevel;
    std::unordered_set<std::string> seen;
    std::int64_t unpacked = 0;
    archive_entry* entry = nullptr;
    int status = ARCHIVE_OK;
    while ((status = archive_read_next_header(reader.get(), &entry)) == ARCHIVE_OK) {
        const auto path = safeEntryPath(archive_entry_pathname(entry), topLevel);
        if (!path) return refusal("holds a path outside its bundle");
        // The check runs on the normalized path, so "Foo.app/a" and "./Foo.app/a/" count as the
        // same path.
        if (!seen.insert(*path).second) return refusal("names the same path twice");
        if (archive_entry_hardlink(entry)) return refusal("holds a hard link");
        const mode_t type = archive_entry_filetype(entry);
        if (type == AE_IFLNK) {
            const char* target = archive_entry_symlink(entry);
            if (!target || !linkStaysInside(*path, target)) return refusal("holds a link that leads outside it");
        } else if (type != AE_IFREG && type != AE_IFDIR) {
            return refusal("holds a special file");
        }
        // Sizes below zero count as zero, and the declared total is checked before any of this
        // entry's data is written.
        unpacked += std::max<std::int64_t>(archive_entry_size(entry), 0);
        if (unpacked > kUpdateSizeLimit) return refusal("unpacks to too much data");

        // The entry is written under `folder` by its normalized path, not its raw name.
        archive_entry_set_pathname(entry, (folder + "/" + *path).c_str());
        archive_entry_set_perm(entry, archive_entry_perm(entry) & kKeptPermissions);
        if (archive_write_header(writer.get(), entry) != ARCHIVE_OK) return refusal("cannot be unpacked");
        // Only regular files with a positive size carry data; directories and links are complete
        // after their header.
        if (type == AE_IFREG && archive_entry_size(entry) > 0) {
            const void* block = nullptr;
            std::size_t size = 0;
            la_int64_t offset = 0;
            int read = ARCHIVE_OK;
            while ((read = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK) {
                if (archive_write_data_block(writer.get(), block, size, offset) != ARCHIVE_OK) {
                    return refusal("cannot be unpacked");
                }
            }
            // Any ending other than end of data, warnings included, counts as damage.
            if (read != ARCHIVE_EOF) return refusal("is damaged");
        }
        if (archive_write_finish_entry(writer.get()) != ARCHIVE_OK) return refusal("cannot be unpacked");
    }
    // The headers must likewise end at end of archive; a warning or an error gives a refusal.
    if (status != ARCHIVE_EOF) return refusal("is damaged");
    if (archive_write_close(writer.get()) != ARCHIVE_OK) return refusal("cannot be unpacked");
    if (topLevel.empty()) return refusal("is empty");
    const std::string bundle = folder + "/" + topLevel;
    // Chains of links can only be resolved now that every link has been written.
    if (!resolvedLinksStayInside(bundle)) return refusal("holds a link that leads outside it");
    return UnpackedBundle{bundle};
}

std::optional<QString> checkUnpackedBundle(const std::string& bundle, std::int64_t build, const QString& version) {
    const std::string executable = platform::executableInBundle(bundle);
    struct ::stat modes {};
    // lstat is used so that a symbolic link in place of the executable is refused; the owner must
    // also be able to run the file.
    if (::lstat(executable.c_str(), &modes) != 0 || !S_ISREG(modes.st_mode) || (modes.st_mode & S_IXUSR) == 0) {
        return QStringLiteral("The update holds no program.");
    }
    const auto info = platform::readBundleInfo(bundle);
    // A missing or unparsable build number gives none, which never equals `build`.
    const auto bundleBuild = info.buildVersion ? parseBuildNumber(*info.buildVersion) : std::nullopt;
    if (!info.shortVersion || QString::fromStdString(*info.shortVersion) != version || bundleBuild != build) {
        return QStringLiteral("The update's version does not match its announcement.");
    }
    return std::nullopt;
}

}  // namespace harrowfen
