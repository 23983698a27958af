#pragma once
// What the screens ask of the desktop for a file: show it in the file
// manager, put its path on the clipboard. Behind an interface so that tests
// record the calls instead of opening windows.

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <memory>
#include <string>

class QMimeData;

namespace harrowfen {

class DesktopActions : public QObject {
    Q_OBJECT

public:
    // Shows the file or folder selected in a file manager window ("Show in
    // Folder"); a path that no longer exists is handed over all the same.
    // When nothing could show it, `unshown` follows, then or later.
    virtual void reveal(const std::string& path) = 0;
    // Puts the full path on the clipboard (see pathMimeData).
    virtual void copyPath(const std::string& path) = 0;

signals:
    // No file manager showed `path` and no program opened its folder: the
    // screens say so in the toast (unshownMessage).
    void unshown(const std::string& path);
};

class AppState;

// The toast of a path that nothing could show, the path in display form.
std::string unshownMessage(const std::string& path, const std::string& home);

// While `context` lives, what `desktop` could not show is told in the toast
// of `state` (every screen with "Show in Folder" does this).
void toastWhenUnshown(DesktopActions& desktop, AppState& state, QObject* context);

// The desktop itself: the file manager's org.freedesktop.FileManager1.ShowItems
// over `bus`, else (no bus, no file manager, or it refused) the parent folder
// opened with QDesktopServices (never a shell); the clipboard of the
// application.
class SystemDesktopActions final : public DesktopActions {
public:
    explicit SystemDesktopActions(QDBusConnection bus = QDBusConnection::sessionBus()) : m_bus(std::move(bus)) {}
    void reveal(const std::string& path) override;
    void copyPath(const std::string& path) override;

private:
    // Opens the folder holding `path`; unshown when no program takes it.
    void openParentFolder(const std::string& path);

    QDBusConnection m_bus;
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
