#pragma once
// What a loose file is, by its extension: the installer and archive
// extensions, the file-type table and the extension lists of the descriptions.

#include <string>
#include <string_view>

#include "model/Models.h"

namespace harrowfen {

// The extension of a file name: the text after its last ".", or empty when the
// name has no "." other than a leading one, or ends in ".". ("archive.tar.gz"
// gives "gz"; ".profile" and "notes." give "").
std::string_view fileExtension(std::string_view fileName);

// ASCII letters lowered; other bytes unchanged. Every extension in the tables
// is ASCII, so this is enough to compare extensions.
std::string asciiLower(std::string_view text);

namespace DiskKnowledge {

// The 16 extensions that make a file an installer or archive (lower case).
bool isArchiveExtension(std::string_view lowerExt);

struct FileType {
    std::string kind;
    std::string what;
    std::string loss;
    Safety safety = Safety::caution;
    std::string icon;
};

// The table row for the extension (compared in lower case), else the fallback
// row: kind "MP3 file" for "mp3", "File" without an extension.
FileType fileType(std::string_view ext);

// The extension lists the descriptions test (all lower case).
bool isScreenshotExtension(std::string_view lowerExt);
bool isInstallerExtension(std::string_view lowerExt);
bool isUnpackableExtension(std::string_view lowerExt);

// Whether a folder of this name is a package, a folder shown as one file
// (an application bundle, for example): its extension, in any case, is one
// of a fixed list.
bool isPackageName(std::string_view folderName);

}  // namespace DiskKnowledge
}  // namespace harrowfen
