/*
 * Turns file names and extensions into the texts, safety level and icon shown for a file. It also
 * answers whether an extension belongs to one of several fixed lists: archives, screenshots,
 * installers, unpackable archives and package folders. fileExtension and asciiLower feed every
 * lookup. Callers pass an already lower-cased extension to the list checks, while fileType lowers
 * it itself. fileType scans one table of rows in order and falls back to a generic data-file
 * description built from the extension.
 */
#include "disk/FileTypes.h"

#include <QString>
#include <algorithm>
#include <array>
#include <vector>

namespace harrowfen {

// Returns the text after the last dot: "a.tar.gz" gives "gz" and "name." gives an empty view. A
// name whose only dot leads it, such as ".profile", has no extension. The view points into
// `fileName`.
std::string_view fileExtension(std::string_view fileName) {
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {};
    return fileName.substr(dot + 1);
}

// Only the ASCII letters A to Z change. Every other byte, including those of multi-byte UTF-8
// characters, is copied as is.
std::string asciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

namespace DiskKnowledge {

namespace {

// Uses a plain linear search; every list is short and fixed.
template <std::size_t N>
bool contains(const std::array<std::string_view, N>& list, std::string_view value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The Linux installer packages (deb, rpm, snap, flatpak) after the others. An
// AppImage is the program itself, never an installer: it is not listed here.
constexpr std::array<std::string_view, 20> archiveExts = {"dmg", "pkg", "mpkg", "zip", "xip",  "iso",    "tar",
                                                          "gz",  "tgz", "bz2",  "xz",  "rar",  "7z",     "ipa",
                                                          "apk", "aab", "deb",  "rpm", "snap", "flatpak"};
// Checked only for files on the Desktop, where they may be a screen recording or screenshot.
constexpr std::array<std::string_view, 2> screenshotExts = {"mov", "png"};
// Files with these extensions are matched against installed apps by name. This is a smaller set
// than archiveExts.
constexpr std::array<std::string_view, 4> installerExts = {"dmg", "pkg", "zip", "xip"};
// The folder extensions isPackageName accepts. The longest, "photoslibrary", has 13 letters, which
// sets the limit there.
constexpr std::array<std::string_view, 19> packageExts = {
    "app",       "bundle",       "framework",   "plugin",     "kext",          "appex",        "xpc",
    "xcarchive", "xcodeproj",    "xcworkspace", "playground", "photoslibrary", "musiclibrary", "tvlibrary",
    "fcpbundle", "sparsebundle", "rtfd",        "pkg",        "mpkg"};
// Archives whose extracted folder may sit beside them under the same name minus the extension.
constexpr std::array<std::string_view, 6> unpackableExts = {"zip", "rar", "7z", "tar", "tgz", "gz"};

// One table row: every lower-case extension in `exts` maps to the same kind, texts, safety and
// icon.
struct TypeRow {
    std::vector<std::string_view> exts;
    std::string_view kind, what, loss;
    Safety safety;
    std::string_view icon;
};

// First matching row wins; no extension occurs twice. The Linux packages
// and the AppImage follow the macOS installer package.
const std::array<TypeRow, 21>& typeRows() {
    // The table is a function-local static, built once on the first call and returned by reference
    // for the rest of the program.
    static const std::array<TypeRow, 21> rows = {{
        {{"dmg"},
         "Disk image installer",
         "A disk image, usually an app installer you downloaded and opened once.",
         "The installer. If the app is already in /Applications you lose nothing \u2014 you can "
         "re-download it.",
         Safety::safe,
         "opticaldiscdrive"},
        {{"pkg", "mpkg"},
         "Installer package",
         "A macOS installer package.",
         "The installer only; installed software stays.",
         Safety::safe,
         "shippingbox"},
        {{"deb"},
         "Debian package",
         "A Debian / Ubuntu installer package.",
         "The installer only; installed software stays.",
         Safety::safe,
         "shippingbox"},
        {{"rpm"},
         "RPM package",
         "A Fedora / openSUSE installer package.",
         "The installer only; installed software stays.",
         Safety::safe,
         "shippingbox"},
        {{"snap"},
         "Snap package",
         "A snap installer package, usually downloaded to install an app offline.",
         "The installer only; installed software stays.",
         Safety::safe,
         "shippingbox"},
        {{"flatpak"},
         "Flatpak bundle",
         "A single-file Flatpak bundle that installs an app.",
         "The installer only; installed software stays.",
         Safety::safe,
         "shippingbox"},
        {{"appimage"},
         "AppImage app",
         "A Linux app packed into one file: the program itself, not an installer.",
         "The app \u2014 download it again to use it.",
         Safety::caution,
         "pc"},
        {{"xip"},
         "Xcode archive",
         "A signed archive, typically an Xcode download.",
         "The download only. If Xcode is installed it's not needed.",
         Safety::safe,
         "shippingbox"},
        {{"zip", "rar", "7z", "tar", "gz", "tgz", "bz2", "xz"},
         "Compressed archive",
         "A compressed archive. Often already extracted next to it.",
         "The archive. If you extracted it, the extracted copy remains.",
         Safety::caution,
         "doc.zipper"},
        {{"iso"},
         "Disc image",
         "A CD/DVD/OS disc image (e.g. Linux or Windows installer).",
         "The image; re-download if you need to reinstall that OS.",
         Safety::caution,
         "opticaldisc"},
        {{"ipa"},
         "iOS app build",
         "An exported iOS app package.",
         "That build \u2014 re-export from Xcode/archives if needed.",
         Safety::caution,
         "iphone"},
        {{"apk", "aab"},
         "Android app build",
         "An Android app package.",
         "That build \u2014 rebuild from the project if needed.",
         Safety::caution,
         "candybarphone"},
        {{"mov", "mp4", "m4v", "mkv", "avi", "webm", "mts", "hevc"},
         "Video",
         "A video file (screen recordings and exports are often huge).",
         "This video permanently unless it's backed up elsewhere.",
         Safety::caution,
         "film"},
        {{"wav", "aif", "aiff", "flac", "caf"},
         "Uncompressed audio",
         "A large audio recording.",
         "This recording unless backed up.",
         Safety::caution,
         "waveform"},
        {{"psd", "psb", "tif", "tiff", "raw", "cr2", "nef", "arw", "dng"},
         "Image / design file",
         "A large image or design document.",
         "Your work in this file unless backed up.",
         Safety::risky,
         "photo"},
        {{"vmdk", "vdi", "qcow2", "img", "hdd", "vhd", "vhdx"},
         "Virtual machine disk",
         "The hard drive of a virtual machine (UTM, Parallels, VirtualBox, VMware\u2026).",
         "The whole virtual machine and everything inside it.",
         Safety::risky,
         "pc"},
        {{"gguf", "safetensors", "ckpt", "pt", "pth", "onnx", "mlmodel", "bin"},
         "AI model / binary blob",
         "Model weights or a large binary data file.",
         "Needs re-download (often several GB) or retraining.",
         Safety::caution,
         "brain"},
        {{"sqlite", "db", "sqlite3", "realm"},
         "Database",
         "An app or project database.",
         "The data in it. Apps that own it may break.",
         Safety::risky,
         "cylinder.split.1x2"},
        {{"log", "txt"},
         "Log / text",
         "A large log or text dump \u2014 usually written by a program, not you.",
         "Diagnostic history only, usually.",
         Safety::safe,
         "doc.text"},
        {{"pdf"}, "PDF", "A large PDF document.", "This document unless backed up.", Safety::caution, "doc.richtext"},
        {{"sparseimage", "sparsebundle"},
         "Disk image",
         "A growable disk image, sometimes used for encrypted storage or backups.",
         "All files stored inside the image.",
         Safety::risky,
         "externaldrive"},
    }};
    return rows;
}

}  // namespace

// Each check expects an extension already in lower case, as asciiLower makes it; "ZIP" matches
// none of them.
bool isArchiveExtension(std::string_view lowerExt) { return contains(archiveExts, lowerExt); }
bool isScreenshotExtension(std::string_view lowerExt) { return contains(screenshotExts, lowerExt); }
bool isInstallerExtension(std::string_view lowerExt) { return contains(installerExts, lowerExt); }
bool isUnpackableExtension(std::string_view lowerExt) { return contains(unpackableExts, lowerExt); }

// Tells whether a folder name ends in a package extension, in any ASCII case:
// "Photos.PhotosLibrary" qualifies, "notes" does not.
bool isPackageName(std::string_view folderName) {
    const std::string_view ext = fileExtension(folderName);
    // Short and allocation-free: every package extension is at most 13 ASCII letters.
    if (ext.empty() || ext.size() > 13) return false;
    // Lower-cases into a stack buffer so no string is allocated per folder. The size check above
    // keeps it within 13 bytes.
    char lower[13];
    for (std::size_t i = 0; i < ext.size(); ++i) {
        const char c = ext[i];
        lower[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return contains(packageExts, std::string_view(lower, ext.size()));
}

FileType fileType(std::string_view ext) {
    // Rows are searched in order and the first one holding the extension wins, so "PDF" and "pdf"
    // both give the PDF row.
    const std::string lower = asciiLower(ext);
    for (const TypeRow& row : typeRows()) {
        if (std::find(row.exts.begin(), row.exts.end(), lower) != row.exts.end())
            return {std::string(row.kind), std::string(row.what), std::string(row.loss), row.safety,
                    std::string(row.icon)};
    }
    // For any other extension, the kind is the extension upper-cased by Qt, which also handles
    // non-ASCII letters: "xyz" becomes "XYZ file". No extension gives "File".
    const std::string kind =
        ext.empty()
            ? std::string("File")
            : QString::fromUtf8(ext.data(), static_cast<qsizetype>(ext.size())).toUpper().toStdString() + " file";
    // Unknown types are described as large data files and marked caution.
    return {kind, "A large data file.", "This file's contents unless they're backed up elsewhere.", Safety::caution,
            "doc"};
}

}  // namespace DiskKnowledge
}  // namespace harrowfen
