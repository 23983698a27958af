/*
 * Serves a tray icon on the session bus as two virtual objects: a status notifier item at itemPath
 * and a dbusmenu menu at menuPath. Both answer each call from the owner's current pictures, title,
 * tooltip and menu entries. The constructor only exports the objects on this connection.
 * registerWithWatcher then takes a per-process bus name and hands it to the tray watcher, each
 * step asynchronous and tagged with m_attempt so that replies to a superseded attempt are dropped.
 * Setters store the new state but signal changes only once the name is held. Activations and menu
 * clicks run on a later event-loop turn, after the reply has gone out.
 */
#include "desktop/StatusNotifierItem.h"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QTimer>
#include <QtEndian>
#include <vector>

#include "desktop/BusDaemon.h"
#include "desktop/Log.h"
#include "desktop/TrayProbe.h"

namespace harrowfen {
namespace {

// Each incoming call's interface is compared against these. The item and menu names are also the
// only interfaces whose properties Get and GetAll return.
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString introspectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");
const QString peerInterface = QStringLiteral("org.freedesktop.DBus.Peer");

// a(iiay): width, height and the pixels as ARGB32 in network byte order.
struct IconPicture {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes, row after row, as iconPicture fills them.
    QByteArray pixels;
};
using IconPictures = QList<IconPicture>;

// (sa(iiay)ss): icon name, pictures, title, text.
struct ToolTip {
    QString iconName;
    IconPictures pictures;
    QString title;
    QString text;
};

// (ia{sv}av): a menu entry with its properties and its children, each in a
// variant.
struct MenuLayout {
    int id = 0;
    QVariantMap properties;
    // Each child is sent wrapped in its own variant; that is how a nested layout fits the av part
    // of the signature.
    std::vector<MenuLayout> children;
};

// (ia{sv}): an entry's properties.
struct MenuProperties {
    int id = 0;
    QVariantMap properties;
};
using MenuPropertiesList = QList<MenuProperties>;

// (isvu): one of the events a host sends in a group.
struct MenuEvent {
    int id = 0;
    QString name;
    // Kept so the struct matches the signature; event() uses only the id and the name.
    QDBusVariant data;
    uint timestamp = 0;
};
using MenuEvents = QList<MenuEvent>;

}  // namespace
}  // namespace harrowfen

// Declared at global scope so that registerTypes can register these types with Qt D-Bus.
Q_DECLARE_METATYPE(harrowfen::IconPicture)
Q_DECLARE_METATYPE(harrowfen::ToolTip)
Q_DECLARE_METATYPE(harrowfen::MenuLayout)
Q_DECLARE_METATYPE(harrowfen::MenuProperties)
Q_DECLARE_METATYPE(harrowfen::MenuEvent)

namespace harrowfen {
namespace {

// Each operator pair writes and reads the fields in the order of the signature noted at its
// struct; changing one side without the other breaks the marshalling.
QDBusArgument& operator<<(QDBusArgument& arg, const IconPicture& picture) {
    arg.beginStructure();
    arg << picture.width << picture.height << picture.pixels;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, IconPicture& picture) {
    arg.beginStructure();
    arg >> picture.width >> picture.height >> picture.pixels;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const ToolTip& tip) {
    arg.beginStructure();
    arg << tip.iconName << tip.pictures << tip.title << tip.text;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, ToolTip& tip) {
    arg.beginStructure();
    arg >> tip.iconName >> tip.pictures >> tip.title >> tip.text;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const MenuLayout& layout) {
    arg.beginStructure();
    arg << layout.id << layout.properties;
    // The array is opened with the variant element type, so an entry with no children still
    // marshals as an empty av.
    arg.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const MenuLayout& child : layout.children) arg << QDBusVariant(QVariant::fromValue(child));
    arg.endArray();
    arg.endStructure();
    return arg;
}
// Reading recurses through qdbus_cast on each child variant, so a nested layout of any depth comes
// back as a tree.
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuLayout& layout) {
    arg.beginStructure();
    arg >> layout.id >> layout.properties;
    arg.beginArray();
    // Cleared so that reading into a reused layout does not keep its old children.
    layout.children.clear();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        layout.children.push_back(qdbus_cast<MenuLayout>(child.variant()));
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const MenuProperties& entry) {
    arg.beginStructure();
    arg << entry.id << entry.properties;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuProperties& entry) {
    arg.beginStructure();
    arg >> entry.id >> entry.properties;
    arg.endStructure();
    return arg;
}

QDBusArgument& operator<<(QDBusArgument& arg, const MenuEvent& event) {
    arg.beginStructure();
    arg << event.id << event.name << event.data << event.timestamp;
    arg.endStructure();
    return arg;
}
const QDBusArgument& operator>>(const QDBusArgument& arg, MenuEvent& event) {
    arg.beginStructure();
    arg >> event.id >> event.name >> event.data >> event.timestamp;
    arg.endStructure();
    return arg;
}

// Registration happens once per process, however many items are made: the static's initialiser
// runs only on the first call, and C++ makes that initialisation thread-safe.
void registerTypes() {
    static const bool once = [] {
        qDBusRegisterMetaType<IconPicture>();
        qDBusRegisterMetaType<IconPictures>();
        qDBusRegisterMetaType<ToolTip>();
        qDBusRegisterMetaType<MenuLayout>();
        qDBusRegisterMetaType<MenuProperties>();
        qDBusRegisterMetaType<MenuPropertiesList>();
        qDBusRegisterMetaType<MenuEvent>();
        qDBusRegisterMetaType<MenuEvents>();
        return true;
    }();
    (void)once;
}

// Converts to ARGB32 and writes each 32-bit pixel big-endian, so its bytes go out as alpha, red,
// green, blue. For example, a 2 by 3 image gives 2 * 3 * 4 = 24 bytes.
IconPicture iconPicture(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    IconPicture picture{argb.width(), argb.height(), {}};
    // The width is widened to qsizetype before multiplying, so a large image's byte count is
    // computed in the wider type.
    picture.pixels.resize(static_cast<qsizetype>(argb.width()) * argb.height() * 4);
    uchar* out = reinterpret_cast<uchar*>(picture.pixels.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x, out += 4) qToBigEndian(line[x], out);
    }
    return picture;
}

// Replies to the standard interfaces every object answers: Ping, Introspect,
// and the properties of `interface` (read-only) from `properties`.
// Returns false for a call that is none of these.
bool answerStandard(const QDBusMessage& message, const QDBusConnection& bus, const QString& interface,
                    const QString& introspection, const QVariantMap& properties) {
    const QString member = message.member();
    const QVariantList args = message.arguments();
    // Ping needs only an empty reply.
    if (message.interface() == peerInterface && member == QLatin1String("Ping")) {
        bus.send(message.createReply());
        return true;
    }
    if (message.interface() == introspectableInterface && member == QLatin1String("Introspect")) {
        // The object's own interface description is wrapped in one node, together with the
        // Properties and Introspectable interfaces that this function answers for it.
        bus.send(message.createReply(
            QStringLiteral("<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\" "
                           "\"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>") +
            introspection +
            QStringLiteral("<interface name=\"org.freedesktop.DBus.Properties\">"
                           "<method name=\"Get\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
                           "<arg type=\"v\" direction=\"out\"/></method>"
                           "<method name=\"GetAll\"><arg type=\"s\" direction=\"in\"/>"
                           "<arg type=\"a{sv}\" direction=\"out\"/></method></interface>"
                           "<interface name=\"org.freedesktop.DBus.Introspectable\"><method name=\"Introspect\">"
                           "<arg type=\"s\" direction=\"out\"/></method></interface></node>")));
        return true;
    }
    if (message.interface() != propertiesInterface) return false;
    // GetAll for another interface returns an empty map rather than an error.
    if (member == QLatin1String("GetAll") && args.size() == 1) {
        bus.send(
            message.createReply(QVariant::fromValue(args.at(0).toString() == interface ? properties : QVariantMap())));
        return true;
    }
    // Get for another interface, or for a name not in `properties`, is answered with
    // UnknownProperty.
    if (member == QLatin1String("Get") && args.size() == 2) {
        const auto found = properties.constFind(args.at(1).toString());
        if (args.at(0).toString() != interface || found == properties.constEnd())
            bus.send(message.createErrorReply(QDBusError::UnknownProperty, args.at(1).toString()));
        else
            bus.send(message.createReply(QVariant::fromValue(QDBusVariant(*found))));
        return true;
    }
    // Every other Properties call, Set among them, and a Get or GetAll with the wrong number of
    // arguments, is refused as read-only.
    bus.send(message.createErrorReply(QDBusError::PropertyReadOnly, QStringLiteral("the properties are read-only")));
    return true;
}

}  // namespace

// The status notifier item object: its properties are read from the owner on each call, and its
// Activate and ContextMenu calls become the owner's signals.
class StatusNotifierItem::Item : public QDBusVirtualObject {
public:
    explicit Item(StatusNotifierItem& owner) : m_owner(owner) {}

    // The path is ignored because the object serves one path only. handleMessage also uses this
    // text for Introspect.
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierItem\">"
            "<property name=\"Category\" type=\"s\" access=\"read\"/>"
            "<property name=\"Id\" type=\"s\" access=\"read\"/>"
            "<property name=\"Title\" type=\"s\" access=\"read\"/>"
            "<property name=\"Status\" type=\"s\" access=\"read\"/>"
            "<property name=\"WindowId\" type=\"i\" access=\"read\"/>"
            "<property name=\"IconThemePath\" type=\"s\" access=\"read\"/>"
            "<property name=\"Menu\" type=\"o\" access=\"read\"/>"
            "<property name=\"ItemIsMenu\" type=\"b\" access=\"read\"/>"
            "<property name=\"IconName\" type=\"s\" access=\"read\"/>"
            "<property name=\"IconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
            "<property name=\"OverlayIconName\" type=\"s\" access=\"read\"/>"
            "<property name=\"OverlayIconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
            "<property name=\"AttentionIconName\" type=\"s\" access=\"read\"/>"
            "<property name=\"AttentionIconPixmap\" type=\"a(iiay)\" access=\"read\"/>"
            "<property name=\"AttentionMovieName\" type=\"s\" access=\"read\"/>"
            "<property name=\"ToolTip\" type=\"(sa(iiay)ss)\" access=\"read\"/>"
            "<method name=\"ContextMenu\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
            "<method name=\"Activate\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
            "<method name=\"SecondaryActivate\"><arg name=\"x\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"y\" type=\"i\" direction=\"in\"/></method>"
            "<method name=\"Scroll\"><arg name=\"delta\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"orientation\" type=\"s\" direction=\"in\"/></method>"
            "<signal name=\"NewTitle\"/><signal name=\"NewIcon\"/><signal name=\"NewAttentionIcon\"/>"
            "<signal name=\"NewOverlayIcon\"/><signal name=\"NewMenu\"/><signal name=\"NewToolTip\"/>"
            "<signal name=\"NewStatus\"><arg name=\"status\" type=\"s\"/></signal>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        // Anything other than a method call is left unhandled.
        if (message.type() != QDBusMessage::MethodCallMessage) return false;
        // Standard interfaces come first, so Ping, Introspect and the properties are answered
        // before the item's own methods are considered.
        if (answerStandard(message, bus, itemInterface, introspect({}), properties())) return true;
        const QString member = message.member();
        const QVariantList args = message.arguments();
        // A call without an interface is matched by its member name alone.
        if (message.interface() != itemInterface && !message.interface().isEmpty()) {
            bus.send(message.createErrorReply(QDBusError::UnknownInterface, message.interface()));
            return true;
        }
        // A call without both coordinates reports the point (0, 0).
        const QPoint at = args.size() >= 2 ? QPoint(args.at(0).toInt(), args.at(1).toInt()) : QPoint();
        if (member == QLatin1String("Activate")) {
            later([&owner = m_owner, at] { emit owner.activated(at); });
        } else if (member == QLatin1String("ContextMenu")) {
            later([&owner = m_owner, at] { emit owner.contextMenuRequested(at); });
        } else if (member != QLatin1String("SecondaryActivate") && member != QLatin1String("Scroll")) {
            bus.send(message.createErrorReply(QDBusError::UnknownMethod, member));
            return true;
        }
        // Activate and ContextMenu are replied to here, before their queued signal is emitted.
        bus.send(message.createReply());
        return true;
    }

private:
    // What a call asks for runs on the next turn of the event loop, after
    // the reply went out.
    void later(std::function<void()> action) { QTimer::singleShot(0, &m_owner, std::move(action)); }

    // Built afresh for every call, so each Get or GetAll converts the current pictures again and
    // reflects the latest title and tooltip. Status is always Active, and no icon is given by
    // name.
    QVariantMap properties() const {
        IconPictures pictures;
        for (const QImage& image : m_owner.m_pictures) pictures << iconPicture(image);
        return {
            {QStringLiteral("Category"), QStringLiteral("ApplicationStatus")},
            {QStringLiteral("Id"), m_owner.m_id},
            {QStringLiteral("Title"), m_owner.m_title},
            {QStringLiteral("Status"), QStringLiteral("Active")},
            {QStringLiteral("WindowId"), 0},
            {QStringLiteral("IconThemePath"), QString()},
            {QStringLiteral("Menu"), QVariant::fromValue(QDBusObjectPath(QString::fromLatin1(menuPath)))},
            {QStringLiteral("ItemIsMenu"), false},
            {QStringLiteral("IconName"), QString()},
            {QStringLiteral("IconPixmap"), QVariant::fromValue(pictures)},
            {QStringLiteral("OverlayIconName"), QString()},
            {QStringLiteral("OverlayIconPixmap"), QVariant::fromValue(IconPictures())},
            {QStringLiteral("AttentionIconName"), QString()},
            {QStringLiteral("AttentionIconPixmap"), QVariant::fromValue(IconPictures())},
            {QStringLiteral("AttentionMovieName"), QString()},
            // As the desktop's own items do: the text is the tooltip's title.
            {QStringLiteral("ToolTip"), QVariant::fromValue(ToolTip{QString(), {}, m_owner.m_toolTip, QString()})},
        };
    }

    StatusNotifierItem& m_owner;
};

// The menu object: a flat list of the owner's entries under root id 0, served read-only, with
// clicks run as the entries' actions.
class StatusNotifierItem::Menu : public QDBusVirtualObject {
public:
    explicit Menu(StatusNotifierItem& owner) : m_owner(owner) {}

    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"com.canonical.dbusmenu\">"
            "<property name=\"Version\" type=\"u\" access=\"read\"/>"
            "<property name=\"TextDirection\" type=\"s\" access=\"read\"/>"
            "<property name=\"Status\" type=\"s\" access=\"read\"/>"
            "<property name=\"IconThemePath\" type=\"as\" access=\"read\"/>"
            "<method name=\"GetLayout\"><arg name=\"parentId\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"recursionDepth\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"propertyNames\" type=\"as\" direction=\"in\"/>"
            "<arg name=\"revision\" type=\"u\" direction=\"out\"/>"
            "<arg name=\"layout\" type=\"(ia{sv}av)\" direction=\"out\"/></method>"
            "<method name=\"GetGroupProperties\"><arg name=\"ids\" type=\"ai\" direction=\"in\"/>"
            "<arg name=\"propertyNames\" type=\"as\" direction=\"in\"/>"
            "<arg name=\"properties\" type=\"a(ia{sv})\" direction=\"out\"/></method>"
            "<method name=\"GetProperty\"><arg name=\"id\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"name\" type=\"s\" direction=\"in\"/><arg name=\"value\" type=\"v\" "
            "direction=\"out\"/></method>"
            "<method name=\"Event\"><arg name=\"id\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"eventId\" type=\"s\" direction=\"in\"/><arg name=\"data\" type=\"v\" direction=\"in\"/>"
            "<arg name=\"timestamp\" type=\"u\" direction=\"in\"/></method>"
            "<method name=\"EventGroup\"><arg name=\"events\" type=\"a(isvu)\" direction=\"in\"/>"
            "<arg name=\"idErrors\" type=\"ai\" direction=\"out\"/></method>"
            "<method name=\"AboutToShow\"><arg name=\"id\" type=\"i\" direction=\"in\"/>"
            "<arg name=\"needUpdate\" type=\"b\" direction=\"out\"/></method>"
            "<method name=\"AboutToShowGroup\"><arg name=\"ids\" type=\"ai\" direction=\"in\"/>"
            "<arg name=\"updatesNeeded\" type=\"ai\" direction=\"out\"/>"
            "<arg name=\"idErrors\" type=\"ai\" direction=\"out\"/></method>"
            "<signal name=\"ItemsPropertiesUpdated\"><arg name=\"updatedProps\" type=\"a(ia{sv})\"/>"
            "<arg name=\"removedProps\" type=\"a(ias)\"/></signal>"
            "<signal name=\"LayoutUpdated\"><arg name=\"revision\" type=\"u\"/><arg name=\"parent\" "
            "type=\"i\"/></signal>"
            "<signal name=\"ItemActivationRequested\"><arg name=\"id\" type=\"i\"/>"
            "<arg name=\"timestamp\" type=\"u\"/></signal>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& bus) override {
        if (message.type() != QDBusMessage::MethodCallMessage) return false;
        // Version 3 of the menu protocol, left-to-right text, and no icon theme paths.
        const QVariantMap menuProperties{{QStringLiteral("Version"), 3u},
                                         {QStringLiteral("TextDirection"), QStringLiteral("ltr")},
                                         {QStringLiteral("Status"), QStringLiteral("normal")},
                                         {QStringLiteral("IconThemePath"), QStringList()}};
        if (answerStandard(message, bus, menuInterface, introspect({}), menuProperties)) return true;
        const QString member = message.member();
        const QVariantList args = message.arguments();
        // Parent 0 gives the root with all entries, or none at depth 0. Any other id gives that
        // entry alone, and an unknown id gives an entry without properties.
        if (member == QLatin1String("GetLayout") && args.size() == 3) {
            const int parent = args.at(0).toInt();
            const int depth = args.at(1).toInt();
            bus.send(message.createReply(
                {m_owner.m_menuRevision, QVariant::fromValue(parent == 0 ? root(depth) : entry(parent))}));
        } else if (member == QLatin1String("GetGroupProperties") && args.size() == 2) {
            // An empty id list asks for every id. With three entries that is 0, 1, 2 and 3, the
            // root included.
            QList<int> ids = qdbus_cast<QList<int>>(args.at(0));
            if (ids.isEmpty()) {
                for (int id = 0; id <= m_owner.m_menu.size(); ++id) ids << id;
            }
            MenuPropertiesList list;
            for (int id : ids) {
                // Unknown ids are left out of the reply rather than answered with an error.
                if (known(id)) list << MenuProperties{id, entry(id).properties};
            }
            bus.send(message.createReply(QVariant::fromValue(list)));
        } else if (member == QLatin1String("GetProperty") && args.size() == 2) {
            // An unknown id has no properties, and neither does an unknown name, so both end in
            // InvalidArgs.
            const QVariant value = entry(args.at(0).toInt()).properties.value(args.at(1).toString());
            if (value.isValid())
                bus.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
            else
                bus.send(message.createErrorReply(QDBusError::InvalidArgs, args.at(1).toString()));
        } else if (member == QLatin1String("Event") && args.size() == 4) {
            // Event is always answered; unknown ids and event names other than a click do nothing.
            event(args.at(0).toInt(), args.at(1).toString());
            bus.send(message.createReply());
        } else if (member == QLatin1String("EventGroup") && args.size() == 1) {
            // Unknown ids are collected as the reply's idErrors. They are still passed to event(),
            // which ignores them.
            QList<int> unknown;
            for (const MenuEvent& one : qdbus_cast<MenuEvents>(args.at(0))) {
                if (!known(one.id)) unknown << one.id;
                event(one.id, one.name);
            }
            bus.send(message.createReply(QVariant::fromValue(unknown)));
        } else if (member == QLatin1String("AboutToShow") && args.size() == 1) {
            // false tells the host that the menu does not change on opening.
            bus.send(message.createReply(false));
        } else if (member == QLatin1String("AboutToShowGroup") && args.size() == 1) {
            // No entry needs an update and no id is in error, so both lists are empty.
            bus.send(message.createReply({QVariant::fromValue(QList<int>()), QVariant::fromValue(QList<int>())}));
        } else {
            bus.send(message.createErrorReply(QDBusError::UnknownMethod, member));
        }
        return true;
    }

private:
    // Entry i of the menu has the id i + 1; the root is 0.
    bool known(int id) const { return id >= 0 && id <= m_owner.m_menu.size(); }

    // An empty label makes a separator, which has no enabled flag. Otherwise the label is escaped:
    // for example, "Save_As" is sent as "Save__As".
    MenuLayout entry(int id) const {
        MenuLayout layout{id, {}, {}};
        if (id <= 0 || id > m_owner.m_menu.size()) return layout;
        const MenuEntry& item = m_owner.m_menu.at(id - 1);
        if (item.label.isEmpty()) {
            layout.properties.insert(QStringLiteral("type"), QStringLiteral("separator"));
        } else {
            // An underscore marks the access key: a literal one is doubled.
            QString label = item.label;
            layout.properties.insert(QStringLiteral("label"), label.replace(QLatin1Char('_'), QStringLiteral("__")));
            layout.properties.insert(QStringLiteral("enabled"), true);
        }
        layout.properties.insert(QStringLiteral("visible"), true);
        return layout;
    }

    // Depth 0 asks for the root without children. Any other depth, -1 for all levels among them,
    // gets the one level of entries there is.
    MenuLayout root(int depth) const {
        MenuLayout layout{0, {{QStringLiteral("children-display"), QStringLiteral("submenu")}}, {}};
        if (depth == 0) return layout;
        for (int id = 1; id <= m_owner.m_menu.size(); ++id) layout.children.push_back(entry(id));
        return layout;
    }

    // Only a click on an existing entry runs anything. The action is copied before being queued,
    // so a setMenu that runs before the timer fires cannot drop it.
    void event(int id, const QString& name) {
        if (name != QLatin1String("clicked") || id <= 0 || id > m_owner.m_menu.size()) return;
        std::function<void()> action = m_owner.m_menu.at(id - 1).action;
        if (action) QTimer::singleShot(0, &m_owner, std::move(action));
    }

    StatusNotifierItem& m_owner;
};

// The owner's state is read by the Item and Menu objects through their references, so both are
// made here with it and live as long as it does.
StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, QString id, QString title,
                                       std::chrono::milliseconds timeout, QObject* parent)
    : QObject(parent),
      m_bus(std::move(bus)),
      m_id(std::move(id)),
      m_title(std::move(title)),
      m_timeout(timeout),
      m_item(std::make_unique<Item>(*this)),
      m_menuObject(std::make_unique<Menu>(*this)) {
    registerTypes();
    // Counts items across the process so that each one gets its own name. For example, the second
    // item of process 4242 takes "org.kde.StatusNotifierItem-4242-2".
    static int instances = 0;
    m_service = QStringLiteral("org.kde.StatusNotifierItem-%1-%2").arg(::getpid()).arg(++instances);
    // Without a bus nothing is exported, and registerWithWatcher later returns early.
    if (!m_bus.isConnected()) return;
    // Both are local to this connection: nothing is sent yet.
    m_exported = m_bus.registerVirtualObject(QString::fromLatin1(itemPath), m_item.get()) &&
                 m_bus.registerVirtualObject(QString::fromLatin1(menuPath), m_menuObject.get());
    if (!m_exported) qCWarning(logDesktop) << "the tray item cannot be served:" << m_bus.lastError().message();
}

StatusNotifierItem::~StatusNotifierItem() {
    // The paths are unregistered only if this item exported them.
    if (m_bus.isConnected() && m_exported) {
        m_bus.unregisterObject(QString::fromLatin1(itemPath));
        m_bus.unregisterObject(QString::fromLatin1(menuPath));
    }
    if (m_holdsName) {
        // Sent without waiting for the answer; the watcher drops the item
        // when the name goes.
        QDBusMessage release = busDaemonCall(QStringLiteral("ReleaseName"));
        release << m_service;
        m_bus.asyncCall(release);
    }
}

// Always announced, even for the same pictures, since images are not compared.
void StatusNotifierItem::setIcon(const QList<QImage>& pictures) {
    m_pictures = pictures;
    send(QString::fromLatin1(itemPath), "org.kde.StatusNotifierItem", "NewIcon");
}

void StatusNotifierItem::setToolTip(const QString& text) {
    // An unchanged text sends no signal.
    if (text == m_toolTip) return;
    m_toolTip = text;
    send(QString::fromLatin1(itemPath), "org.kde.StatusNotifierItem", "NewToolTip");
}

void StatusNotifierItem::setMenu(QList<MenuEntry> entries) {
    m_menu = std::move(entries);
    // Each new menu gets a new revision; the LayoutUpdated signal names it with parent 0, the
    // root.
    ++m_menuRevision;
    send(QString::fromLatin1(menuPath), "com.canonical.dbusmenu", "LayoutUpdated", {m_menuRevision, 0});
}

void StatusNotifierItem::send(const QString& path, const char* interface, const char* signal,
                              const QVariantList& arguments) {
    // Until the name is ours no host knows the item. From then on one may:
    // a watcher hands the item to its host before it answers the item, and
    // one that is slow to answer leaves the host showing what it read then.
    if (!m_holdsName) return;
    QDBusMessage message =
        QDBusMessage::createSignal(path, QString::fromLatin1(interface), QString::fromLatin1(signal));
    message.setArguments(arguments);
    m_bus.send(message);
}

// Can be called again, for instance for a new watcher. Each call starts a new attempt, and a name
// already held is not requested again.
void StatusNotifierItem::registerWithWatcher() {
    if (!m_bus.isConnected() || !m_exported) return;
    m_registered = false;
    ++m_attempt;
    if (m_holdsName)
        registerItem();
    else
        registerName();
}

// Moving to a new attempt makes every registration reply still pending be ignored.
void StatusNotifierItem::watcherGone() {
    ++m_attempt;
    m_registered = false;
}

void StatusNotifierItem::registerName() {
    // The do-not-queue flag makes the request fail at once if another connection owns the name,
    // instead of waiting in line for it.
    constexpr uint doNotQueue = 4;
    QDBusMessage request = busDaemonCall(QStringLiteral("RequestName"));
    request << m_service << doNotQueue;
    // The call is abandoned after m_timeout; a timeout arrives as an error reply.
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(request, static_cast<int>(m_timeout.count())), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, attempt = m_attempt](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusPendingReply<uint> reply = *done;
        constexpr uint primaryOwner = 1;
        constexpr uint alreadyOwner = 4;
        // Primary owner and already owner both mean the name is now this connection's; any other
        // answer, or an error, leaves the item unregistered.
        if (reply.isError() || (reply.value() != primaryOwner && reply.value() != alreadyOwner)) {
            qCDebug(logDesktop) << "the tray item's bus name could not be taken:" << reply.error().message();
            return;
        }
        // The name is kept even when the attempt was superseded, so the next registerWithWatcher
        // goes straight to registerItem.
        m_holdsName = true;
        if (attempt == m_attempt) registerItem();
    });
}

// Hands the item's bus name to the tray watcher; registered() is emitted only when the watcher
// accepts it for the current attempt.
void StatusNotifierItem::registerItem() {
    QDBusMessage registration = QDBusMessage::createMethodCall(
        QString::fromLatin1(TrayProbe::watcherService), QString::fromLatin1(TrayProbe::watcherPath),
        QString::fromLatin1(TrayProbe::watcherService), QStringLiteral("RegisterStatusNotifierItem"));
    registration << m_service;
    auto* call = new QDBusPendingCallWatcher(m_bus.asyncCall(registration, static_cast<int>(m_timeout.count())), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, attempt = m_attempt](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        if (attempt != m_attempt) return;  // a later registration is under way
        if (done->isError()) {
            qCDebug(logDesktop) << "the tray watcher did not take the item:" << done->error().message();
            return;
        }
        // Set only here and cleared at every new attempt or when the watcher goes.
        m_registered = true;
        emit registered();
    });
}

}  // namespace harrowfen
