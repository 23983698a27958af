// A stand-in desktop portal for the end-to-end runs: it takes the portal's
// name on the (private) session bus and offers its Settings interface with
// one setting, the appearance's colour scheme (1 dark, 2 light), as the
// desktop's portal does: Read (the value in a variant in a variant), ReadOne,
// ReadAll and the SettingChanged signal. The run switches the scheme while
// the program runs with the stand-in's own method:
//   dbus-send --session --dest=org.freedesktop.portal.Desktop --print-reply
//             /org/freedesktop/portal/desktop org.harrowfen.TestPortal.SetColorScheme uint32:1
// which emits SettingChanged as the desktop's portal does after a switch.
//   harrowfen_portal LOG SCHEME   every call and switch goes to LOG as a line
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QMap>
#include <cstdio>

namespace {

const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settings = QStringLiteral("org.freedesktop.portal.Settings");
const QString control = QStringLiteral("org.harrowfen.TestPortal");
const QString group = QStringLiteral("org.freedesktop.appearance");
const QString key = QStringLiteral("color-scheme");

using Group = QMap<QString, QVariant>;
using All = QMap<QString, Group>;

class Portal : public QDBusVirtualObject {
public:
    Portal(QString log, unsigned scheme) : m_log(std::move(log)), m_scheme(scheme) {}

    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.freedesktop.portal.Settings\">"
            "<method name=\"ReadAll\"><arg type=\"as\" name=\"namespaces\" direction=\"in\"/>"
            "<arg type=\"a{sa{sv}}\" name=\"value\" direction=\"out\"/></method>"
            "<method name=\"Read\"><arg type=\"s\" name=\"namespace\" direction=\"in\"/>"
            "<arg type=\"s\" name=\"key\" direction=\"in\"/><arg type=\"v\" name=\"value\" direction=\"out\"/></method>"
            "<method name=\"ReadOne\"><arg type=\"s\" name=\"namespace\" direction=\"in\"/>"
            "<arg type=\"s\" name=\"key\" direction=\"in\"/><arg type=\"v\" name=\"value\" direction=\"out\"/></method>"
            "<signal name=\"SettingChanged\"><arg type=\"s\" name=\"namespace\"/><arg type=\"s\" name=\"key\"/>"
            "<arg type=\"v\" name=\"value\"/></signal>"
            "<property name=\"version\" type=\"u\" access=\"read\"/>"
            "</interface>"
            "<interface name=\"org.harrowfen.TestPortal\">"
            "<method name=\"SetColorScheme\"><arg type=\"u\" name=\"scheme\" direction=\"in\"/></method>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage) return false;
        const QString member = message.member();
        const QVariantList args = message.arguments();
        write(QStringLiteral("call=") + message.interface() + QLatin1Char('.') + member);
        if (message.interface() == control && member == QLatin1String("SetColorScheme") && args.size() == 1) {
            m_scheme = args.at(0).toUInt();
            connection.send(message.createReply());
            QDBusMessage changed = QDBusMessage::createSignal(path, settings, QStringLiteral("SettingChanged"));
            changed << group << key << QVariant::fromValue(QDBusVariant(m_scheme));
            connection.send(changed);
            write(QStringLiteral("scheme=") + QString::number(m_scheme));
            return true;
        }
        if (message.interface() != settings) {
            connection.send(message.createErrorReply(QDBusError::UnknownInterface, message.interface()));
            return true;
        }
        const bool ours = args.size() == 2 && args.at(0).toString() == group && args.at(1).toString() == key;
        if ((member == QLatin1String("Read") || member == QLatin1String("ReadOne")) && args.size() == 2) {
            if (!ours) {
                connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                                                         QStringLiteral("Requested setting not found")));
                return true;
            }
            // Read wraps the value once more than ReadOne does.
            const QVariant value = QVariant::fromValue(QDBusVariant(m_scheme));
            connection.send(message.createReply(
                member == QLatin1String("Read") ? QVariant::fromValue(QDBusVariant(value)) : value));
            return true;
        }
        if (member == QLatin1String("ReadAll")) {
            All all;
            all[group][key] = QVariant::fromValue(m_scheme);
            connection.send(message.createReply(QVariant::fromValue(all)));
            return true;
        }
        connection.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        return true;
    }

private:
    void write(const QString& line) {
        QFile file(m_log);
        if (file.open(QIODevice::Append | QIODevice::Text)) file.write((line + QLatin1Char('\n')).toUtf8());
    }

    QString m_log;
    unsigned m_scheme;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) return 2;
    qDBusRegisterMetaType<Group>();
    qDBusRegisterMetaType<All>();
    Portal portal(QString::fromLocal8Bit(argv[1]), QByteArray(argv[2]).toUInt());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(path, &portal) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "cannot take the portal's name\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}
