#pragma once
// The program's icon in the tray of desktops that show StatusNotifierItems
// (KDE Plasma, GNOME with its AppIndicator extension, Xfce, LXQt, Budgie,
// wlroots bars): the item (org.kde.StatusNotifierItem) and its menu
// (com.canonical.dbusmenu) are served by the program itself on the session
// bus, and every call it makes there (taking the item's name, registering
// with the watcher) is asynchronous: the main thread never waits on the tray
// host, however slowly it answers. Qt's QSystemTrayIcon serves the same
// protocol but makes synchronous calls to the watcher while it registers
// (two for each of its checks), which stop the program for as long as a busy
// watcher takes to answer.
//
// The item registers under "org.kde.StatusNotifierItem-PID-N" with the object
// at "/StatusNotifierItem" and the menu at "/MenuBar", as every tray host
// expects.

#include <QDBusConnection>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>

namespace harrowfen {

class StatusNotifierItem : public QObject {
    Q_OBJECT
public:
    // One entry of the item's menu; an empty label is a separator.
    struct MenuEntry {
        QString label;
        std::function<void()> action;
    };

    static constexpr const char* itemPath = "/StatusNotifierItem";
    static constexpr const char* menuPath = "/MenuBar";

    // `id` names the program to the host (the same in every session);
    // `title` is shown where the host lists hidden items. `timeout` bounds
    // each call to the watcher (nothing waits for it).
    StatusNotifierItem(QDBusConnection bus, QString id, QString title, std::chrono::milliseconds timeout,
                       QObject* parent = nullptr);
    ~StatusNotifierItem() override;

    // The icon's pictures, one per size; the host picks the size it shows.
    void setIcon(const QList<QImage>& pictures);
    void setToolTip(const QString& text);
    QString toolTip() const { return m_toolTip; }
    void setMenu(QList<MenuEntry> entries);

    // Takes the item's name on the bus (once) and registers the item with
    // the watcher. Called again when a watcher appears anew: a watcher that
    // restarted knows no items.
    void registerWithWatcher();
    // Whether the watcher took the item (and has not gone since).
    bool isRegistered() const { return m_registered; }
    // The watcher went away: the item is in no tray until it registers again.
    void watcherGone();
    QString serviceName() const { return m_service; }

signals:
    // The watcher took the item.
    void registered();
    // A click on the icon; `at` is where on the screen, in device pixels as
    // the host gives it, null when the host does not say (hosts on Wayland).
    void activated(QPoint at);
    // The host asks the program to show its menu itself (hosts that do not
    // read the exported menu).
    void contextMenuRequested(QPoint at);

private:
    class Item;
    class Menu;
    friend class Item;
    friend class Menu;

    void send(const QString& path, const char* interface, const char* signal, const QVariantList& arguments = {});
    void registerName();
    void registerItem();

    QDBusConnection m_bus;
    QString m_id;
    QString m_title;
    std::chrono::milliseconds m_timeout;
    QString m_service;
    QList<QImage> m_pictures;
    QString m_toolTip;
    QList<MenuEntry> m_menu;
    unsigned m_menuRevision = 1;
    std::unique_ptr<Item> m_item;
    std::unique_ptr<Menu> m_menuObject;
    bool m_exported = false;
    bool m_holdsName = false;
    bool m_registered = false;
    // Counts registrations, so that the answer to an earlier one is ignored.
    int m_attempt = 0;
};

}  // namespace harrowfen
