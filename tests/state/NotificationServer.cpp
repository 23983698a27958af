/*
 * Provides the fake notification server and the private bus that a test uses for it. PrivateBus
 * starts its own dbus-daemon, reads the bus address the daemon prints, connects under a fixed
 * connection name, and exports its server object as org.freedesktop.Notifications. Notify records
 * each call in order and returns an id the way a real server does. When the daemon fails to start
 * or prints no address, the constructor stops early and leaves the address empty.
 */
#include "state/NotificationServer.h"

namespace harrowfen::testing {

// The action list is dropped from the record, and every other argument is kept.
uint NotificationServer::Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                                const QString& body, const QStringList&, const QVariantMap& hints, int timeout) {
    calls.push_back({appName, replacesId, icon, summary, body, hints, timeout});
    // The server's ids: a replaced notification keeps its id.
    return replacesId != 0 ? replacesId : static_cast<uint>(100 + calls.size());
}

// Each wait is bounded at 5 s, so a missing or stuck daemon leaves the address empty instead of
// hanging the test.
PrivateBus::PrivateBus() {
    m_daemon.start(QStringLiteral("/usr/bin/dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000)) return;
    // Loops until a whole line is available or a wait times out. The address is the first line the
    // daemon prints, because of --print-address=1.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {}
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (m_address.isEmpty()) return;
    QDBusConnection connection = QDBusConnection::connectToBus(m_address, QStringLiteral("test-notification-server"));
    connection.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server,
                              QDBusConnection::ExportAllSlots);
    connection.registerService(QStringLiteral("org.freedesktop.Notifications"));
}

// Disconnects before killing the daemon, so the connection is not left pointing at a dead bus; the
// daemon is then given up to 5 s to exit.
PrivateBus::~PrivateBus() {
    QDBusConnection::disconnectFromBus(QStringLiteral("test-notification-server"));
    m_daemon.kill();
    m_daemon.waitForFinished(5000);
}

}  // namespace harrowfen::testing
