#pragma once
// Showing a file or folder selected in the desktop's file manager: the
// freedesktop FileManager1 interface on the session bus, else the folder that
// holds it opened by the desktop. Nothing is reported; a path that no longer
// exists is handed over all the same. Never runs a command.

#include <QUrl>
#include <string>

namespace harrowfen {

// The file URL of a path of raw bytes (every byte that is not safe in a URL
// percent-encoded, so a name that is not UTF-8 survives).
QUrl fileUrl(const std::string& path);

void revealInFileManager(const std::string& path);

}  // namespace harrowfen
