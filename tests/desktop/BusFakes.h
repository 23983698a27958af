#pragma once
// Programs that may sit on a private session bus, for the tests of what the
// program does with its neighbours there: an object that answers every call
// with a fixed reply, or never answers at all.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <QVariantList>
#include <optional>

namespace harrowfen::testing {

// Whether the tests run on a session bus of their own (dbus-run-session, as
// CTest starts them); the tests that take well-known names never run on a
// user's real bus.
bool onPrivateBus();

class BusObject : public QDBusVirtualObject {
public:
    // `reply`: the arguments of every reply; none: never answers.
    explicit BusObject(std::optional<QVariantList> reply) : m_reply(std::move(reply)) {}
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        ++calls;
        last = message;
        if (m_reply) connection.send(message.createReply(*m_reply));
        return true;  // handled, answered or not
    }
    int calls = 0;
    QDBusMessage last;  // the last call

private:
    std::optional<QVariantList> m_reply;
};

// A connection of its own that holds `service` with `object` at `path`.
class BusNeighbour {
public:
    BusNeighbour(const QString& connectionName, const QString& service, const QString& path,
                 std::optional<QVariantList> reply);
    ~BusNeighbour();
    bool holdsName() const { return m_holds; }
    // Sends `message` (a signal, say) from this neighbour's connection.
    bool send(const QDBusMessage& message) const { return m_bus.send(message); }
    // Calls from this neighbour's connection and waits up to 10 s for the
    // answer, serving the event loop meanwhile (the callee may live on this
    // thread).
    QDBusMessage call(const QDBusMessage& message) const;
    BusObject object;

private:
    QDBusConnection m_bus;
    QString m_connectionName;
    QString m_service;
    bool m_holds = false;
};

}  // namespace harrowfen::testing
