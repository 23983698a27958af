#pragma once
// A private session bus for one test (dbus-daemon started by the test) and a
// notification server on it that records every Notify call.

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QVariantMap>

#include <vector>

namespace harrowfen::testing {

class NotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString icon;
        QString summary;
        QString body;
        QVariantMap hints;
        int timeout = 0;
    };
    std::vector<Call> calls;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);
};

// dbus-daemon --session on a fresh address, with the server registered as
// org.freedesktop.Notifications. Empty address when the daemon cannot start.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    const QString& address() const { return m_address; }
    NotificationServer server;

private:
    QProcess m_daemon;
    QString m_address;
};

}  // namespace harrowfen::testing
