#include "views/kit/DesktopActions.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringList>
#include <QUrl>

#include "model/Util.h"
#include "platform/PathText.h"
#include "platform/Utf8.h"
#include "state/AppState.h"
#include "views/kit/Text.h"

namespace harrowfen {

namespace {

// The folder holding `path` ("/" for a top-level entry).
std::string parentFolder(const std::string& path) {
    const std::string_view trimmed = platform::withoutTrailingSlash(path);
    const auto slash = trimmed.find_last_of('/');
    if (slash == std::string_view::npos) return ".";
    return slash == 0 ? std::string("/") : std::string(trimmed.substr(0, slash));
}

}  // namespace

std::string unshownMessage(const std::string& path, const std::string& home) {
    return "No file manager could show " + platform::toValidUtf8(Fmt::displayPath(path, home)) +
           ": none answered, and no program could open its folder.";
}

void toastWhenUnshown(DesktopActions& desktop, AppState& state, QObject* context) {
    QObject::connect(&desktop, &DesktopActions::unshown, context,
                     [&state](const std::string& path) { state.setToast(unshownMessage(path, state.home())); });
}

QByteArray fileUri(const std::string& path) {
    return QByteArrayLiteral("file://") + QByteArray::fromStdString(platform::percentEncodePath(path));
}

std::unique_ptr<QMimeData> pathMimeData(const std::string& path) {
    auto data = std::make_unique<QMimeData>();
    if (platform::toValidUtf8(path) == path) {
        data->setText(qText(path));
    } else {
        data->setData(QStringLiteral("text/plain"), QByteArray::fromStdString(path));
        data->setData(QStringLiteral("text/uri-list"), fileUri(path) + "\r\n");
    }
    return data;
}

void SystemDesktopActions::reveal(const std::string& path) {
    if (!m_bus.isConnected()) {
        openParentFolder(path);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // The URI is plain ASCII whatever bytes the path holds.
    call << QStringList{QString::fromLatin1(fileUri(path))} << QString();
    // The watcher belongs to the application, which outlives every answer
    // (the process-wide desktop itself lives on past it).
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), qApp);
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, &QObject::deleteLater);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, path] {
        // No file manager on the bus, or it refused: open the folder instead.
        if (watcher->isError()) openParentFolder(path);
    });
}

void SystemDesktopActions::openParentFolder(const std::string& path) {
    // False when no program opens folders on this desktop (Qt found no
    // launcher); the user would otherwise see nothing happen.
    if (!QDesktopServices::openUrl(QUrl::fromEncoded(fileUri(parentFolder(path))))) emit unshown(path);
}

void SystemDesktopActions::copyPath(const std::string& path) {
    QGuiApplication::clipboard()->setMimeData(pathMimeData(path).release());
}

DesktopActions& systemDesktopActions() {
    static SystemDesktopActions actions;
    return actions;
}

}  // namespace harrowfen
