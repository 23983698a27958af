#pragma once
// Unpacking a checked update archive (tar, plain, gzip or xz) and checking
// the bundle it holds. Nothing in it is run.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace harrowfen {

struct UnpackedBundle {
    std::string path;  // `folder`/NAME.app
};

// Unpacks the archive at `archive` into the existing empty folder `folder`.
// Every entry must lie inside one top-level folder NAME.app; absolute paths,
// ".." components, hard links, device files and symbolic links that point
// outside the bundle (or absolutely) are refused, and nothing is written
// through a symbolic link. An archive naming one path twice is refused (which
// entry would count is a matter of the unpacker), and so is one that unpacks
// to more than kUpdateSizeLimit bytes in all (a small archive that unpacks to
// more would fill the disk). Permissions are kept without set-id bits and
// without write access for others. The reason for refusing on failure;
// what was unpacked so far stays in `folder` for the caller to remove.
std::variant<UnpackedBundle, QString> unpackUpdate(const std::string& archive, const std::string& folder);

// The reason the unpacked bundle must not be installed, or none when it holds
// an executable regular file bin/Harrowfen and an Info.plist whose build
// number and display version are `build` and `version`.
std::optional<QString> checkUnpackedBundle(const std::string& bundle, std::int64_t build, const QString& version);

// Whether an archive member's symbolic link at `entryPath` (relative, inside
// the bundle) pointing at `target` stays inside the top-level folder. Pure.
bool linkStaysInside(const std::string& entryPath, const std::string& target);

}  // namespace harrowfen
