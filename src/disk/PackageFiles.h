#pragma once
// The package name recorded inside a Linux installer package file, read
// without running anything: the "Package" field of a Debian package's control
// file, the name tag of an RPM package's header. Only a name that the package
// format allows is returned, so that it can be handed to the package tools as
// an argument (it never begins with "-" and holds no pattern characters).

#include <optional>
#include <string>
#include <string_view>

namespace harrowfen::DiskKnowledge {

enum class PackageFormat { deb, rpm };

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
// symbolic link, read only when it is a regular file; at most a few MiB are
// read however large the package is). None when the file is not a package of
// that format or holds no valid name.
std::optional<std::string> debPackageName(const std::string& path);
std::optional<std::string> rpmPackageName(const std::string& path);
std::optional<std::string> packageName(PackageFormat format, const std::string& path);

}  // namespace harrowfen::DiskKnowledge
