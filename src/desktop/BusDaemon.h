#pragma once
// A call to the message bus itself (org.freedesktop.DBus), which the bus
// daemon answers at once: who owns a name, taking or releasing one.

#include <QDBusMessage>
#include <QString>

namespace harrowfen {

inline QDBusMessage busDaemonCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                          QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus"), method);
}

}  // namespace harrowfen
