// A small StatusNotifierWatcher for the end-to-end runs: it takes the
// watcher's name on the (private) session bus, says a tray host is present,
// and writes every item that registers, with the item's tooltip texts, to the
// file named by its first argument ("item=NAME", then "tooltip=TEXT" lines),
// and every call it gets as "call=MEMBER"; the item's icon pictures, as the
// host reads them, go beside that file as tray-icon-SIDE.png ("icon=SIDE"
// lines).
//   harrowfen_tray_watcher OUT            answers at once
//   harrowfen_tray_watcher OUT --hang     takes the name and never answers anything, as a stuck tray host would
//   harrowfen_tray_watcher OUT --slow MS  answers every call MS milliseconds late, as a busy tray host does
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <vector>

#include "support/IconPictures.h"

namespace {

const QString watcherInterface = QStringLiteral("org.kde.StatusNotifierWatcher");

// Answers method calls on /StatusNotifierWatcher and the paths below it. It records each
// registered item in m_items, which feeds the RegisteredStatusNotifierItems property, and later
// reads each item's tooltip and icon pictures back as a tray host would.
class Watcher : public QDBusVirtualObject {
public:
    // `delay`: how late every answer comes; none: never.
    Watcher(QString out, std::optional<int> delay) : m_out(std::move(out)), m_delay(delay) {}

    // Returns only the interface element; answer() wraps it in a node document when an Introspect
    // call comes in.
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "<signal name=\"StatusNotifierItemRegistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierItemUnregistered\"><arg type=\"s\"/></signal>"
            "<signal name=\"StatusNotifierHostRegistered\"/>"
            "</interface>");
    }

    // Each method call is logged first, then either left unanswered (--hang) or answered after the
    // delay. Returning true marks the call as handled either way.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        // Signals and replies are not calls to this object, so they are left to the connection.
        if (message.type() != QDBusMessage::MethodCallMessage) return false;
        write(QStringLiteral("call=") + message.interface() + QLatin1Char('.') + message.member());
        if (!m_delay) return true;  // taken, never answered
        // The reply is built at once, so the item list, the Registered signal and the tooltip
        // timer take effect before the reply goes out, however late that is.
        const QDBusMessage reply = answer(message, connection);
        // The connection and reply are copied into the timer. With a delay of 0 the reply still
        // leaves on the next pass of the event loop, not from inside this handler; with --slow
        // 2000 it leaves two seconds after its "call=" line.
        QTimer::singleShot(*m_delay, [connection, reply]() mutable { connection.send(reply); });
        return true;
    }

private:
    // Chooses the reply by member name alone, without checking the interface, so
    // Properties.Get/GetAll and the watcher's own methods share one dispatch.
    QDBusMessage answer(const QDBusMessage& message, const QDBusConnection& connection) {
        const QString member = message.member();
        const QVariantList args = message.arguments();
        if (member == QLatin1String("Introspect")) {
            return message.createReply(
                QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\" "
                               "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\"><node>") +
                introspect({}) + QStringLiteral("</node>"));
        }
        // Get(interface, name) uses only the name. An unknown name gives an UnknownProperty error,
        // and a known value is wrapped in a variant to match Get's "v" return.
        if (member == QLatin1String("Get") && args.size() == 2) {
            const QVariant value = property(args.at(1).toString());
            if (!value.isValid()) return message.createErrorReply(QDBusError::UnknownProperty, args.at(1).toString());
            return message.createReply(QVariant::fromValue(QDBusVariant(value)));
        }
        // GetAll ignores which interface it was asked for and always returns all three properties.
        if (member == QLatin1String("GetAll")) {
            QVariantMap all;
            for (const char* name :
                 {"RegisteredStatusNotifierItems", "IsStatusNotifierHostRegistered", "ProtocolVersion"})
                all.insert(QString::fromLatin1(name), property(QString::fromLatin1(name)));
            return message.createReply(QVariant::fromValue(all));
        }
        // The argument is either a bus name, in which case the path defaults to
        // /StatusNotifierItem, or an object path, in which case the sender's unique name supplies
        // the bus. For example, "org.x.Item" becomes "org.x.Item/StatusNotifierItem", and "/org/x"
        // sent from ":1.42" becomes ":1.42/org/x".
        if (member == QLatin1String("RegisterStatusNotifierItem") && args.size() == 1) {
            const QString service = args.at(0).toString();
            const QString owner = message.service();
            const QString path = service.startsWith(QLatin1Char('/')) ? service : QStringLiteral("/StatusNotifierItem");
            const QString name = service.startsWith(QLatin1Char('/')) ? owner : service;
            // A second registration of the same item is appended again, so the list can hold
            // duplicates.
            m_items << name + path;
            write(QStringLiteral("item=") + name + path);
            QDBusMessage registered =
                QDBusMessage::createSignal(QStringLiteral("/StatusNotifierWatcher"), watcherInterface,
                                           QStringLiteral("StatusNotifierItemRegistered"));
            registered << name + path;
            connection.send(registered);
            // The tooltip as the tray host would read it, once the item is set up.
            QTimer::singleShot(500, [this, connection, name, path] { readToolTip(connection, name, path); });
            return message.createReply();
        }
        // Host registrations are accepted without being recorded; IsStatusNotifierHostRegistered
        // is true regardless.
        if (member == QLatin1String("RegisterStatusNotifierHost")) return message.createReply();
        return message.createErrorReply(QDBusError::UnknownMethod, member);
    }

    // An invalid QVariant for an unknown name is what Get turns into its error reply.
    QVariant property(const QString& name) const {
        if (name == QLatin1String("IsStatusNotifierHostRegistered")) return true;
        if (name == QLatin1String("ProtocolVersion")) return 0;
        if (name == QLatin1String("RegisteredStatusNotifierItems")) return m_items;
        return {};
    }

    // The item's property `property` as a host reads it; none when the item
    // does not answer (the error is written as "`label`-error=…").
    std::optional<QDBusArgument> itemProperty(QDBusConnection connection, const QString& name, const QString& path,
                                              const QString& property, const QString& label) {
        // The call blocks for up to 3000 ms without running the event loop, so other calls and
        // delayed replies to this watcher wait until it returns.
        QDBusMessage get = QDBusMessage::createMethodCall(name, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
        get << QStringLiteral("org.kde.StatusNotifierItem") << property;
        const QDBusMessage reply = connection.call(get, QDBus::Block, 3000);
        // An error, a timeout or an empty reply is logged as "LABEL-error=" with the error
        // message, and gives none.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            write(label + QStringLiteral("-error=") + reply.errorMessage());
            return std::nullopt;
        }
        // Get's value arrives as a variant holding the marshalled structure or array; it is handed
        // back undemarshalled for the caller to read.
        return qvariant_cast<QDBusArgument>(reply.arguments().at(0).value<QDBusVariant>().variant());
    }

    void readToolTip(QDBusConnection connection, const QString& name, const QString& path) {
        const auto toolTip = itemProperty(connection, name, path, QStringLiteral("ToolTip"), QStringLiteral("tooltip"));
        if (!toolTip) return;
        // (s a(iiay) s s): icon name, images, title, description.
        const QDBusArgument& arg = *toolTip;
        QString icon, title, description;
        arg.beginStructure();
        arg >> icon;
        harrowfen::testing::readIconPictures(arg);
        arg >> title >> description;
        arg.endStructure();
        write(QStringLiteral("tooltip=") + title + QLatin1Char(' ') + description);
        // The icon is fetched only after the tooltip was read successfully.
        saveIcon(connection, name, path);
    }

    void saveIcon(QDBusConnection connection, const QString& name, const QString& path) {
        const auto pixmaps = itemProperty(connection, name, path, QStringLiteral("IconPixmap"), QStringLiteral("icon"));
        if (!pixmaps) return;
        for (const auto& [w, h, bytes] : harrowfen::testing::readIconPictures(*pixmaps)) {
            // Each picture must carry exactly w×h×4 bytes; for example, 22×22 needs 1936. Any
            // other picture is logged and skipped. The size is computed in qsizetype so the
            // product does not overflow int.
            if (w <= 0 || h <= 0 || bytes.size() != qsizetype(w) * h * 4) {
                write(QStringLiteral("icon-error=%1x%2 with %3 bytes").arg(w).arg(h).arg(bytes.size()));
                continue;
            }
            QImage image(w, h, QImage::Format_ARGB32);
            const auto* in = reinterpret_cast<const uchar*>(bytes.constData());
            for (int y = 0; y < h; ++y) {
                // Each pixel arrives as four bytes with alpha first, then red, green and blue, and
                // is rebuilt with qRgba in that order.
                for (int x = 0; x < w; ++x, in += 4) image.setPixel(x, y, qRgba(in[1], in[2], in[3], in[0]));
            }
            // The file sits beside OUT and is named by width only, so two pictures of equal width
            // overwrite each other. For OUT /tmp/run/tray.txt and a 32-wide picture the file is
            // /tmp/run/tray-icon-32.png.
            image.save(QFileInfo(m_out).dir().filePath(QStringLiteral("tray-icon-%1.png").arg(w)));
            write(QStringLiteral("icon=%1").arg(w));
        }
    }

    // The file is opened and closed for every line, so it can be read while the watcher runs. A
    // line whose open fails is dropped.
    void write(const QString& line) {
        QFile file(m_out);
        if (file.open(QIODevice::Append | QIODevice::Text)) file.write((line + QLatin1Char('\n')).toUtf8());
    }

    QString m_out;
    std::optional<int> m_delay;
    // Entries are "name+path" in registration order.
    QStringList m_items;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The default, with OUT alone, answers at once.
    std::optional<int> delay = 0;
    if (args.size() == 3 && args.at(2) == QLatin1String("--hang")) {
        delay.reset();
    } else if (args.size() == 4 && args.at(2) == QLatin1String("--slow")) {
        // A non-numeric MS converts to 0 and so also answers at once.
        delay = args.at(3).toInt();
    } else if (args.size() != 2) {
        std::fprintf(stderr, "usage: %s OUT [--hang | --slow MS]\n", argv[0]);
        return 2;
    }
    Watcher watcher(args.at(1), delay);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // SubPath routes calls on paths under /StatusNotifierWatcher here too. The object is
    // registered before the name is taken, so no call arrives with nothing to handle it.
    if (!bus.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher, QDBusConnection::SubPath) ||
        !bus.registerService(watcherInterface)) {
        std::fprintf(stderr, "cannot take the watcher's name\n");
        return 1;
    }
    // Flushed at once so a launching script can wait for this line before starting the program.
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
