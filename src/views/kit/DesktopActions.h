#pragma once
// What the screens ask of the desktop for a file: show it in the file
// manager, put its path on the clipboard. Behind an interface so that tests
// record the calls instead of opening windows.

#include <QByteArray>
#include <memory>
#include <string>

class QMimeData;

namespace harrowfen {

class DesktopActions {
public:
    virtual ~DesktopActions() = default;
    // Shows the file or folder selected in a file manager window; a path that
    // no longer exists is handed over all the same. Reports nothing.
    virtual void reveal(const std::string& path) = 0;
    // Puts the full path on the clipboard (see pathMimeData).
    virtual void copyPath(const std::string& path) = 0;
};

// The desktop itself: the file manager's org.freedesktop.FileManager1.ShowItems
// over the session bus, else the parent folder opened with QDesktopServices
// (never a shell); the clipboard of the application.
class SystemDesktopActions final : public DesktopActions {
public:
    void reveal(const std::string& path) override;
    void copyPath(const std::string& path) override;
};

// The process-wide desktop actions the screens use unless given others.
DesktopActions& systemDesktopActions();

// "file://" and the path's bytes percent-encoded: a URI for any path, also
// one that is not valid UTF-8.
QByteArray fileUri(const std::string& path);

// The clipboard contents of a path: its text when the path is valid UTF-8;
// otherwise its raw bytes as text/plain and its file URI as text/uri-list,
// so that no byte turns into a replacement character.
std::unique_ptr<QMimeData> pathMimeData(const std::string& path);

}  // namespace harrowfen
