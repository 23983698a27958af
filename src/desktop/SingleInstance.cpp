/*
 * Decides at start whether this run goes on or hands over to a Harrowfen already running in the
 * session. claim() exports this object, then asks for the well-known name. If the name is taken,
 * it withdraws the export and has holder() check who holds the name. Only for a running Harrowfen
 * does it call Activate on the holder and report activated. Every other outcome lets this run go
 * on, with m_notice saying why when a holder was found. Activate and Identify are the scriptable
 * slots that a later start calls on the first one.
 */
#include "desktop/SingleInstance.h"

#include <unistd.h>

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusReply>

#include "desktop/Log.h"
#include "platform/ProgramImage.h"

namespace harrowfen {

SingleInstance::SingleInstance(QDBusConnection bus, QString version, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)), m_version(std::move(version)) {}

// Only a run that won the name in claim() still has the object exported and holds the name, so
// only such a run removes them.
SingleInstance::~SingleInstance() {
    if (!m_holdsName) return;
    m_bus.unregisterObject(QString::fromLatin1(objectPath));
    m_bus.unregisterService(QString::fromLatin1(serviceName));
}

SingleInstance::Outcome SingleInstance::claim() {
    // Cleared first, so a repeated claim() never reports an earlier reason.
    m_notice.clear();
    if (!m_bus.isConnected()) {
        qCDebug(logDesktop) << "no session bus: a second start cannot be told apart";
        return Outcome::first;
    }
    const QString service = QString::fromLatin1(serviceName);
    const QString path = QString::fromLatin1(objectPath);
    // The object is exported before the name is requested, so a later start that sees the name can
    // already reach Identify and Activate.
    if (!m_bus.registerObject(path, this, QDBusConnection::ExportScriptableSlots)) {
        qCDebug(logDesktop) << "the single-instance object cannot be registered:" << m_bus.lastError().message();
        return Outcome::first;
    }
    if (m_bus.registerService(service)) {
        m_holdsName = true;
        return Outcome::first;
    }
    // The name belongs to someone else, so the export is withdrawn; from here on this run only
    // calls out.
    m_bus.unregisterObject(path);
    switch (holder()) {
        case Holder::harrowfen:
            break;
        case Holder::other:
            m_notice = QStringLiteral(
                           "Harrowfen: the session bus name %1 is held by a program that is not a running Harrowfen; "
                           "starting anyway.")
                           .arg(service);
            return Outcome::first;
        case Holder::replacedByAnother:
            m_notice = QStringLiteral(
                           "Harrowfen: the session bus name %1 is held by a program whose file was replaced or "
                           "removed since it started and is not this Harrowfen (an older version, or another "
                           "program); starting anyway.")
                           .arg(service);
            return Outcome::first;
    }
    // The interface name equals the service name, as the class's D-Bus Interface class info
    // declares.
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service, path, QString::fromLatin1(serviceName), QStringLiteral("Activate"));
    // Waits at most callTimeoutMs (2000 ms) while GUI events keep being handled. An error reply or
    // a timeout falls through to starting anyway.
    const QDBusMessage reply = m_bus.call(call, QDBus::BlockWithGui, callTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage) return Outcome::activated;
    // A Harrowfen that stopped answering: run rather than leave the user with nothing.
    m_notice = QStringLiteral("Harrowfen: the running Harrowfen did not answer (%1); starting anyway.")
                   .arg(reply.errorMessage());
    return Outcome::first;
}

SingleInstance::Holder SingleInstance::holder() {
    const QString service = QString::fromLatin1(serviceName);
    // The bus daemon's own record of the holder's process, against what the holder says of itself.
    const QDBusReply<uint> ownerPid = m_bus.interface()->servicePid(service);
    // If the bus daemon cannot give the owner's process id, the holder cannot be checked and
    // counts as a foreign one.
    if (!ownerPid.isValid()) return Holder::other;
    const QDBusMessage call =
        QDBusMessage::createMethodCall(service, QString::fromLatin1(objectPath), service, QStringLiteral("Identify"));
    const QDBusMessage reply = m_bus.call(call, QDBus::BlockWithGui, callTimeoutMs);
    // "xs" is Identify's reply: the qint64 return value first, then the version out-argument. Any
    // other shape means the holder is not this program's interface.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("xs")) return Holder::other;
    if (reply.arguments().at(0).toLongLong() != static_cast<qint64>(ownerPid.value())) return Holder::other;
    // Any program can name its own process: it must also run this program.
    const auto holder = platform::programImage(static_cast<std::int32_t>(ownerPid.value()));
    const auto own = platform::programImage(static_cast<std::int32_t>(::getpid()));
    // If either image cannot be read, the two processes cannot be compared, so the holder is
    // treated as foreign.
    if (!holder || !own) return Holder::other;
    if (platform::sameProgram(*holder, *own)) return Holder::harrowfen;
    // Only a holder whose file was replaced gets its own notice; every other mismatch counts as
    // other.
    return holder->replaced ? Holder::replacedByAnother : Holder::other;
}

void SingleInstance::Activate() {
    if (m_onActivate) m_onActivate();
}

// Qt D-Bus sends the out-argument as the second reply value, after the returned process id.
qint64 SingleInstance::Identify(QString& version) {
    version = m_version;
    return ::getpid();
}

}  // namespace harrowfen
