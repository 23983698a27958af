#include "app/TrayProbe.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QTimer>

namespace harrowfen {

TrayProbe::TrayProbe(QDBusConnection bus, std::function<bool()> systemTrayAvailable, std::chrono::milliseconds timeout,
                     QObject* parent)
    : QObject(parent),
      m_bus(std::move(bus)),
      m_systemTrayAvailable(std::move(systemTrayAvailable)),
      m_timeout(timeout) {}

void TrayProbe::start() {
    if (!m_bus.isConnected()) {
        // Qt asks no bus then: its answer comes from the display server at once.
        QTimer::singleShot(0, this, [this] { answer(m_systemTrayAvailable()); });
        return;
    }
    // The bus daemon itself answers this one.
    QDBusMessage hasOwner =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    hasOwner << QString::fromLatin1(watcherService);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(hasOwner, static_cast<int>(m_timeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<bool> reply = *call;
        ownerKnown(!reply.isError() && reply.value());
    });
}

void TrayProbe::ownerKnown(bool hasOwner) {
    // No watcher: Qt's check learns that from the bus daemon at once and
    // looks for a tray of the display server.
    if (!hasOwner) return answer(m_systemTrayAvailable());
    QDBusMessage get =
        QDBusMessage::createMethodCall(QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(watcherService) << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get, static_cast<int>(m_timeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusError error = call->error();
        if (call->isError() && (error.type() == QDBusError::NoReply || error.type() == QDBusError::Timeout ||
                                error.type() == QDBusError::TimedOut)) {
            // A watcher that does not answer within the timeout would stall
            // Qt's synchronous check as well: no tray for this run.
            return answer(false);
        }
        // It answers (whatever it said): Qt's check is quick now.
        answer(m_systemTrayAvailable());
    });
}

void TrayProbe::answer(bool available) {
    if (m_answered) return;
    m_answered = true;
    emit answered(available);
}

}  // namespace harrowfen
