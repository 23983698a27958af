#pragma once
// Whether the desktop shows tray icons, found out without ever blocking the
// main thread. Qt's own answer (QSystemTrayIcon::isSystemTrayAvailable)
// makes synchronous calls to the StatusNotifierWatcher on the session bus;
// a watcher that holds its name but never answers would stop the program for
// the bus's 25 s call timeout before its first window. So the watcher is first asked asynchronously,
// with a short timeout; only a watcher that answered (or none on the bus, or
// no bus at all, when Qt asks nobody there) is followed by Qt's own check.

#include <QDBusConnection>
#include <QObject>
#include <chrono>
#include <functional>

namespace harrowfen {

class TrayProbe : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultTimeout{1500};
    static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* watcherPath = "/StatusNotifierWatcher";

    // `systemTrayAvailable` is Qt's check (injected by tests). Asking starts
    // with start(); answered() follows once, never from within start().
    TrayProbe(QDBusConnection bus, std::function<bool()> systemTrayAvailable,
              std::chrono::milliseconds timeout = defaultTimeout, QObject* parent = nullptr);

    void start();
    bool hasAnswered() const { return m_answered; }

signals:
    void answered(bool available);

private:
    void ownerKnown(bool hasOwner);
    void answer(bool available);

    QDBusConnection m_bus;
    std::function<bool()> m_systemTrayAvailable;
    std::chrono::milliseconds m_timeout;
    bool m_answered = false;
};

}  // namespace harrowfen
