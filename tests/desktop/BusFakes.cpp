/*
 * Fakes a neighbour program on the session bus. Each BusNeighbour opens its own named connection,
 * serves its BusObject under a path, takes a well-known name, and gives all of these back when
 * destroyed. Its call blocks in a local event loop, so a callee served on this thread can still
 * answer.
 */
#include "BusFakes.h"

#include <QDBusPendingCallWatcher>
#include <QEventLoop>
#include <QtGlobal>

namespace harrowfen::testing {

bool onPrivateBus() {
    // Both must hold: the variable marks a private bus, and a session bus must actually be
    // connected.
    return !qEnvironmentVariableIsEmpty("HARROWFEN_PRIVATE_BUS") && QDBusConnection::sessionBus().isConnected();
}

BusNeighbour::BusNeighbour(const QString& connectionName, const QString& service, const QString& path,
                           std::optional<QVariantList> reply)
    : object(std::move(reply)),
      m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)),
      m_connectionName(connectionName),
      m_service(service) {
    // The object is registered before the name is taken, and m_holds is false if either step
    // fails. SubPath also hands calls to paths below `path` to the same object.
    m_holds = m_bus.registerVirtualObject(path, &object, QDBusConnection::SubPath) && m_bus.registerService(service);
}

QDBusMessage BusNeighbour::call(const QDBusMessage& message) const {
    // The call times out after 10000 ms. Calling an object that never answers, such as a BusObject
    // with no reply, ends in an error reply after that time.
    QDBusPendingCallWatcher pending(m_bus.asyncCall(message, 10000));
    QEventLoop loop;
    QObject::connect(&pending, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
    // The finished signal is emitted only once. If the call had already finished, exec would wait
    // for a quit that never comes.
    if (!pending.isFinished()) loop.exec();
    return pending.reply();
}

BusNeighbour::~BusNeighbour() {
    m_bus.unregisterService(m_service);
    // Unregistering the whole tree from "/" covers whatever path the constructor registered.
    m_bus.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
    // Connections are looked up by name, so this lets a later BusNeighbour with the same name open
    // a fresh connection.
    QDBusConnection::disconnectFromBus(m_connectionName);
}

}  // namespace harrowfen::testing
