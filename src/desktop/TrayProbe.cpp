#include "desktop/TrayProbe.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QTimer>

#include "desktop/BusDaemon.h"
#include "desktop/Log.h"

namespace harrowfen {

TrayProbe::TrayProbe(QDBusConnection bus, std::function<bool()> displayServerTray, std::chrono::milliseconds timeout,
                     QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_displayServerTray(std::move(displayServerTray)), m_timeout(timeout) {}

void TrayProbe::start() {
    if (!m_bus.isConnected()) {
        // Qt asks no bus then: its answer comes from the display server at once.
        QTimer::singleShot(0, this, [this] { reportNoWatcher(); });
        return;
    }
    const QString service = QString::fromLatin1(watcherService);
    // The bus tells when the watcher's name gets an owner, a new one, or none.
    auto* names = new QDBusServiceWatcher(service, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(names, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString&, const QString&, const QString& owner) { watcherOwnerChanged(owner); });
    // A host that registers with a watcher already there (from any sender:
    // matching the watcher's name would ask the bus for its owner and wait).
    if (!m_bus.connect(QString(), QString::fromLatin1(watcherPath), service,
                       QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(hostRegistered())))
        qCWarning(logDesktop) << "cannot watch for tray hosts";

    // The bus daemon itself answers this one.
    QDBusMessage owner = busDaemonCall(QStringLiteral("GetNameOwner"));
    owner << service;
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(owner, static_cast<int>(m_timeout.count())), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<QString> reply = *done;
        // Already told by the name's change.
        if (m_answered || !m_owner.isEmpty()) return;
        if (!reply.isError()) {
            m_owner = reply.value();
            return askWatcher();
        }
        reportNoWatcher();
    });
}

void TrayProbe::reportNoWatcher() {
    // Once answered, only the loss of a watcher's tray is news. Before: Qt's
    // check learns from the bus daemon at once that no watcher is there, and
    // looks for a tray of the display server.
    if (m_answered) return report(Tray::none);
    report(m_displayServerTray() ? Tray::displayServer : Tray::none);
}

void TrayProbe::watcherOwnerChanged(const QString& owner) {
    m_owner = owner;
    ++m_question;
    if (owner.isEmpty()) return reportNoWatcher();
    askWatcher();
}

void TrayProbe::hostRegistered() {
    if (!m_owner.isEmpty()) askWatcher();
}

void TrayProbe::askWatcher() {
    QDBusMessage get =
        QDBusMessage::createMethodCall(QString::fromLatin1(watcherService), QString::fromLatin1(watcherPath),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(watcherService) << QStringLiteral("IsStatusNotifierHostRegistered");
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(get, static_cast<int>(m_timeout.count())), this);
    connect(call, &QDBusPendingCallWatcher::finished, this,
            [this, question = ++m_question](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                if (question != m_question) return;  // asked again since
                const QDBusPendingReply<QDBusVariant> reply = *done;
                if (reply.isError()) {
                    qCDebug(logDesktop) << "the tray watcher did not answer:" << reply.error().message();
                    return report(Tray::none);
                }
                if (!reply.value().variant().toBool()) {
                    qCDebug(logDesktop) << "a tray watcher without a host: no tray until a host registers";
                    return report(Tray::none);
                }
                report(Tray::statusNotifier);
            });
}

void TrayProbe::report(Tray tray) {
    if (!m_answered) {
        m_answered = true;
        m_last = tray;
        if (tray == Tray::statusNotifier) m_reportedOwner = m_owner;
        emit answered(tray);
        return;
    }
    // Later only what the program must act on: a host it has not registered
    // with yet, or the loss of the one it had.
    if (tray == Tray::statusNotifier && (m_last != Tray::statusNotifier || m_reportedOwner != m_owner)) {
        m_last = tray;
        m_reportedOwner = m_owner;
        emit answered(tray);
    } else if (tray == Tray::none && m_last == Tray::statusNotifier && m_owner.isEmpty()) {
        m_last = tray;
        m_reportedOwner.clear();
        emit answered(tray);
    }
}

}  // namespace harrowfen
