#pragma once
// Whether the desktop shows tray icons, found out without ever blocking the
// main thread, at start and whenever it changes.
//
// Desktops show tray icons in two ways. A StatusNotifierWatcher on the
// session bus, with a host (the panel) registered with it, shows
// StatusNotifierItems; the program serves its own item (StatusNotifierItem),
// whose every call is asynchronous. Without a watcher, an X11 tray of the
// display server may show Qt's own tray icon; Qt's check for it
// (QSystemTrayIcon::isSystemTrayAvailable) asks the bus for the watcher
// synchronously, which only the bus daemon answers then (it says at once
// that nobody holds the name), so it is asked only when no watcher is there.
// A watcher is asked asynchronously, with a timeout: one that holds its name
// but never answers means no tray.
//
// A watcher that comes later (a panel that starts after the autostart
// programs, or one that restarted) is noticed: the bus tells when its name
// gets an owner, and the watcher tells when a host registers with it.

#include <QDBusConnection>
#include <QObject>
#include <chrono>
#include <functional>

namespace harrowfen {

class TrayProbe : public QObject {
    Q_OBJECT
public:
    enum class Tray {
        none,            // no tray, or a watcher that did not answer in time
        statusNotifier,  // a watcher with a host: serve a StatusNotifierItem
        displayServer,   // no watcher, but the display server has a tray: Qt's tray icon
    };

    static constexpr std::chrono::milliseconds defaultTimeout{5000};
    static constexpr const char* watcherService = "org.kde.StatusNotifierWatcher";
    static constexpr const char* watcherPath = "/StatusNotifierWatcher";

    // `displayServerTray` is Qt's check, asked only when no watcher holds its
    // name (injected by tests). Asking starts with start().
    TrayProbe(QDBusConnection bus, std::function<bool()> displayServerTray,
              std::chrono::milliseconds timeout = defaultTimeout, QObject* parent = nullptr);

    void start();
    bool hasAnswered() const { return m_answered; }

signals:
    // The first answer, once, never from within start(). After it: `statusNotifier`
    // each time a watcher with a host appears anew (the item must register
    // with it), and `none` when the watcher goes away.
    void answered(TrayProbe::Tray tray);

private slots:
    void hostRegistered();

private:
    void watcherOwnerChanged(const QString& owner);
    void askWatcher();
    // No watcher holds its name (or there is no bus).
    void reportNoWatcher();
    void report(Tray tray);

    QDBusConnection m_bus;
    std::function<bool()> m_displayServerTray;
    std::chrono::milliseconds m_timeout;
    bool m_answered = false;
    Tray m_last = Tray::none;
    // The watcher's unique name now, and the one the last `statusNotifier` came from.
    QString m_owner;
    QString m_reportedOwner;
    // Counts the questions to the watcher, so that the answer to an earlier one is ignored.
    int m_question = 0;
};

}  // namespace harrowfen
