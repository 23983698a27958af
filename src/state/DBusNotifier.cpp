/*
 * Sends each notification as an asynchronous Notify call and learns the server's id for it only
 * when the reply comes back. post passes the id last stored under the key as the id to replace. A
 * watcher owned by the notifier writes the id returned by the server back into m_replacesIds, and
 * shownId reads that map. Until the first reply for a key has arrived, a second post of that key
 * still sends zero and so does not replace the first.
 */
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include "state/Log.h"
#include "state/Notifier.h"

namespace harrowfen {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// Any other address is opened under a connection name built from the address itself, so each
// address maps to one reused connection.
QDBusConnection connectionFor(const QString& address) {
    if (address.isEmpty()) return QDBusConnection::sessionBus();
    // One named connection per address; Qt keeps it open for reuse.
    return QDBusConnection::connectToBus(address, QStringLiteral("harrowfen-notifier-") + address);
}

}  // namespace

DBusNotifier::DBusNotifier(QString busAddress, QObject* parent)
    : QObject(parent), m_busAddress(std::move(busAddress)) {}

void DBusNotifier::post(const std::string& key, const std::string& title, const std::string& body) {
    QDBusConnection bus = connectionFor(m_busAddress);
    if (!bus.isConnected()) {
        qCDebug(logState) << "a notification is not posted: no session bus";
        return;
    }

    const auto known = m_replacesIds.find(key);
    const quint32 replacesId = known == m_replacesIds.end() ? 0 : known->second;
    QVariantMap hints;
    hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // Arguments follow the Notify signature: application name, id to replace (zero asks for a new
    // one), icon, summary, body, no actions, hints, and -1 for the server's default timeout.
    call << QString::fromLatin1(applicationName) << replacesId << QString::fromLatin1(iconName)
         << QString::fromUtf8(title) << QString::fromUtf8(body) << QStringList() << hints << qint32(-1);

    // The answer carries the id to replace next time; it is not waited for.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, key, watcher](QDBusPendingCallWatcher*) {
        QDBusPendingReply<quint32> reply = *watcher;
        if (reply.isError()) {
            qCDebug(logState) << "a notification was not shown:" << reply.error().message();
        } else {
            // A later reply for the same key overwrites the stored id, so the most recent answer
            // is the one replaced next.
            m_replacesIds[key] = reply.value();
        }
        watcher->deleteLater();
    });
}

std::optional<quint32> DBusNotifier::shownId(const std::string& key) const {
    const auto it = m_replacesIds.find(key);
    if (it == m_replacesIds.end()) return std::nullopt;
    return it->second;
}

}  // namespace harrowfen
