// A small StatusNotifierWatcher for the end-to-end runs: it takes the
// watcher's name on the (private) session bus, says a tray host is present,
// and writes every item that registers, with the item's tooltip texts, to the
// file named by its first argument ("item=NAME", then "tooltip=TEXT" lines).
// With "--hang" as its second argument it takes the name and never answers
// anything, as a stuck tray host would.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QStringList>
#include <QTimer>
#include <cstdio>

class Watcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)

public:
    explicit Watcher(QString out) : m_out(std::move(out)) {}
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_items; }

public slots:
    void RegisterStatusNotifierItem(const QString& service) {
        const QString owner = message().service();
        const QString path = service.startsWith(QLatin1Char('/')) ? service : QStringLiteral("/StatusNotifierItem");
        const QString name = service.startsWith(QLatin1Char('/')) ? owner : service;
        m_items << name + path;
        write(QStringLiteral("item=") + name + path);
        // The tooltip as the tray host would read it, once the item is set up.
        QTimer::singleShot(500, this, [this, name, path] { readToolTip(name, path); });
    }
    void RegisterStatusNotifierHost(const QString&) {}

private:
    void readToolTip(const QString& name, const QString& path) {
        QDBusMessage get = QDBusMessage::createMethodCall(name, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << QStringLiteral("ToolTip");
        const QDBusMessage reply = QDBusConnection::sessionBus().call(get, QDBus::Block, 3000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            write(QStringLiteral("tooltip-error=") + reply.errorMessage());
            return;
        }
        // (s a(iiay) s s): icon name, images, title, description.
        const QDBusArgument arg = qvariant_cast<QDBusArgument>(reply.arguments().at(0).value<QDBusVariant>().variant());
        QString icon, title, description;
        arg.beginStructure();
        arg >> icon;
        arg.beginArray();
        while (!arg.atEnd()) {
            int w = 0, h = 0;
            QByteArray bytes;
            arg.beginStructure();
            arg >> w >> h >> bytes;
            arg.endStructure();
        }
        arg.endArray();
        arg >> title >> description;
        arg.endStructure();
        write(QStringLiteral("tooltip=") + title + QLatin1Char(' ') + description);
    }

    void write(const QString& line) {
        QFile file(m_out);
        if (file.open(QIODevice::Append | QIODevice::Text)) file.write((line + QLatin1Char('\n')).toUtf8());
    }

    QString m_out;
    QStringList m_items;
};

// Takes every call and answers none.
class Silent : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override { return true; }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bool hang = argc == 3 && QByteArray(argv[2]) == "--hang";
    if (argc != 2 && !hang) return 2;
    Watcher watcher(QString::fromLocal8Bit(argv[1]));
    Silent silent;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString path = QStringLiteral("/StatusNotifierWatcher");
    const bool registered =
        hang ? bus.registerVirtualObject(path, &silent, QDBusConnection::SubPath)
             : bus.registerObject(path, &watcher,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties);
    if (!registered || !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "cannot take the watcher's name\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

#include "TrayWatcher.moc"
