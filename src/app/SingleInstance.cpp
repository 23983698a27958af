/*
 * Keeps one running copy per session bus. claim() exports this object's scriptable slots and tries
 * to take the well-known name; when another process holds it, it calls that holder's Activate and
 * reports whether the holder answered. The destructor gives back the object path and the name only
 * when this run took the name, and Activate runs whatever callback was set.
 */
#include "app/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>

#include "app/Log.h"

namespace harrowfen {

SingleInstance::SingleInstance(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus)) {}

SingleInstance::~SingleInstance() {
    if (!m_holdsName) return;
    m_bus.unregisterObject(QString::fromLatin1(objectPath));
    m_bus.unregisterService(QString::fromLatin1(serviceName));
}

SingleInstance::Outcome SingleInstance::claim() {
    if (!m_bus.isConnected()) {
        qCDebug(logApp) << "no session bus: a second start cannot be told apart";
        return Outcome::first;
    }
    const QString service = QString::fromLatin1(serviceName);
    const QString path = QString::fromLatin1(objectPath);
    // The object is registered before the name, so a later start that sees the name can reach
    // Activate at once.
    if (!m_bus.registerObject(path, this, QDBusConnection::ExportScriptableSlots)) {
        qCDebug(logApp) << "the single-instance object cannot be registered:" << m_bus.lastError().message();
        return Outcome::first;
    }
    if (m_bus.registerService(service)) {
        m_holdsName = true;
        return Outcome::first;
    }
    // Only the holder of the name answers Activate, so this run withdraws its object before
    // calling.
    m_bus.unregisterObject(path);
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, QString::fromLatin1(serviceName), QStringLiteral("Activate"));
    // Waits up to 5000 ms for the holder's reply while the event loop still processes events.
    const QDBusMessage reply = m_bus.call(call, QDBus::BlockWithGui, 5000);
    // A holder that does not answer (hung, or not a Harrowfen): run anyway
    // rather than leave the user with nothing.
    if (reply.type() == QDBusMessage::ReplyMessage) return Outcome::activated;
    qCDebug(logApp) << "the running Harrowfen did not answer; this one runs too:" << reply.errorMessage();
    return Outcome::first;
}

void SingleInstance::Activate() {
    if (m_onActivate) m_onActivate();
}

}  // namespace harrowfen
