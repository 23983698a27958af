/*
 * Asks the session bus's FileManager1 ShowItems to select a path. The containing folder is opened
 * through QDesktopServices instead when the bus is not connected, the service is not registered,
 * or sending fails.
 */
#include "views/Reveal.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDesktopServices>

namespace harrowfen {

QUrl fileUrl(const std::string& path) {
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    return QUrl(QStringLiteral("file://") + QString::fromLatin1(bytes.toPercentEncoding("/")), QUrl::StrictMode);
}

void revealInFileManager(const std::string& path) {
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{fileUrl(path).toString(QUrl::FullyEncoded)} << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QDBusConnectionInterface* names = bus.isConnected() ? bus.interface() : nullptr;
    if (names && names->isServiceRegistered(call.service()).value() && bus.send(call)) return;
    const std::size_t slash = path.find_last_of('/');
    // The folder is the part before the last slash. A path with no slash, or with only a leading
    // one such as "/etc", falls back to "/".
    const std::string folder = slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
    QDesktopServices::openUrl(fileUrl(folder));
}

}  // namespace harrowfen
