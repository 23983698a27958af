#pragma once
// The package name recorded inside a Linux installer package file, read
// without running anything: the "Package" field of a Debian package's control
// file, the name tag of an RPM package's header. Only a name that the package
// format allows is returned, so that it can be handed to the package tools as
// an argument (it never begins with "-" and holds no pattern characters).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace harrowfen::DiskKnowledge {

enum class PackageFormat { deb, rpm };

// Asked between the steps of reading a package file; true gives the read up.
using StopTest = std::function<bool()>;

// The most that naming one package file costs: the bytes read from the file,
// and the bytes decompressed from those (by the one decompressor that the
// control member's name says), each stay within this. A control
// file is a few KiB and the entries packed before it (conffiles, config) a
// few more; a control archive built in another order may have its md5sums
// first, the largest seen about 5 MB (50,000 files). Decompressing this much
// takes tens of milliseconds; a control archive that needs more is not read
// to its end, and its package stays unnamed.
inline constexpr std::int64_t kMaxPackageBytes = 8 * 1024 * 1024;

// What naming a Debian package has cost, kept up to date as the read goes
// (for the tests and the bench).
struct PackageReadCost {
    // The bytes of the control member handed to its decompressor.
    std::int64_t memberBytes = 0;
    // The bytes every decompression layer produced, added together.
    std::int64_t unpackedBytes = 0;
    // The decompression layers the control member went through.
    int layers = 0;
};

// The format whose package database can tell whether a package is installed,
// by the file's extension in lower case ("deb", "rpm"); none for any other.
std::optional<PackageFormat> packageFormat(std::string_view lowerExt);

// Debian policy: at least two characters of a-z, 0-9, "+", "-", "."; the first
// a letter or digit. At most 255 characters.
bool isDebianPackageName(std::string_view name);
// RPM: letters, digits, "+", "-", ".", "_"; the first a letter, digit or "_".
// At most 255 characters.
bool isRpmPackageName(std::string_view name);

// The "Package" field of the first paragraph of a Debian control file; none
// when it is absent or not a valid package name.
std::optional<std::string> controlPackageName(std::string_view control);

// The package name inside the file at `path` (opened without following a
// symbolic link, read only when it is a regular file; within kMaxPackageBytes
// however large the package is or says it is). None when the file is not a
// package of that format (for a Debian package: also when its control member
// is not named as dpkg reads it, control.tar with no suffix or one of .gz,
// .xz, .zst, .bz2, or is not compressed as its name says), holds no valid
// name, would cost more to name, or `stop` answered true during the read.
std::optional<std::string> debPackageName(const std::string& path, const StopTest& stop = {},
                                          PackageReadCost* cost = nullptr);
std::optional<std::string> rpmPackageName(const std::string& path, const StopTest& stop = {});
std::optional<std::string> packageName(PackageFormat format, const std::string& path, const StopTest& stop = {});

}  // namespace harrowfen::DiskKnowledge
