// The tray item the program serves itself, as a tray host and a watcher see
// it on the bus: the host reads it with the standard calls and types, and the
// item registers with the watcher without waiting for it.
#include "desktop/StatusNotifierItem.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <optional>
#include <vector>

#include "BusFakes.h"
#include "desktop/TrayProbe.h"
#include "support/IconPictures.h"

namespace harrowfen {
namespace {

using namespace std::chrono_literals;

// The item's own methods and signals are on this interface. Its properties are read through
// org.freedesktop.DBus.Properties, with this name as the interface argument.
const QString itemInterface = QStringLiteral("org.kde.StatusNotifierItem");

// Serves the event loop until `done` holds, 10 s at most.
template <typename Done>
bool waitUntil(Done done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The condition is checked once more after the loop, so one met during the last 20 ms slice
    // still counts. False means 10 s passed without it.
    return done();
}

QDBusMessage callItem(const testing::BusNeighbour& host, const QString& path, const QString& interface,
                      const QString& member, const QVariantList& arguments) {
    // The item is served on the test's default connection, so that connection's unique name is the
    // destination. The call goes out from the host's own connection, as it would from another
    // program.
    QDBusMessage call =
        QDBusMessage::createMethodCall(QDBusConnection::sessionBus().baseService(), path, interface, member);
    call.setArguments(arguments);
    // call runs an event loop while it waits, which lets this thread serve the item's side of the
    // call.
    return host.call(call);
}

// (ia{sv}av) as "label" of each child, "-" for a separator.
QStringList readMenuLabels(const QDBusArgument& arg, QList<int>* ids) {
    // Only the root's direct children are read: the root's own id and properties are read and
    // dropped. Ids go to `ids` in the same order as the labels.
    QStringList labels;
    int id = 0;
    QVariantMap properties;
    arg.beginStructure();
    arg >> id >> properties;
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        // A child arrives as a QDBusArgument inside the variant, not as a typed value, so it is
        // unpacked by hand.
        const QDBusArgument entry = child.variant().value<QDBusArgument>();
        int childId = 0;
        QVariantMap childProperties;
        entry.beginStructure();
        entry >> childId >> childProperties;
        entry.endStructure();
        ids->append(childId);
        // For the test's three-entry menu this yields "Open Harrowfen", "-", "Quit Harrowfen". A
        // separator gives "-" whatever label it has.
        labels << (childProperties.value(QStringLiteral("type")).toString() == QLatin1String("separator")
                       ? QStringLiteral("-")
                       : childProperties.value(QStringLiteral("label")).toString());
    }
    arg.endArray();
    arg.endStructure();
    return labels;
}

// A tray host's connection that counts the item's change signals, as a host
// that follows the item listens for them under the item's name.
class ChangeListener : public QObject {
    Q_OBJECT
public:
    // The listener has a named connection of its own, so the item's signals reach it over the bus
    // as they would reach another program.
    explicit ChangeListener(const QString& service)
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("listening host"))) {
        // A match is set for each of the two change signals, from `service` at the item's path.
        for (const char* signal : {"NewIcon", "NewToolTip"})
            m_bus.connect(service, QString::fromLatin1(StatusNotifierItem::itemPath), itemInterface,
                          QString::fromLatin1(signal), this, SLOT(changed(QDBusMessage)));
        // A round trip: the bus has the listener's match rules before the item sends.
        m_bus.interface()->isServiceRegistered(service);
    }
    // Closing the named connection drops its match rules. A listener made later under the same
    // name then gets a new connection.
    ~ChangeListener() override { QDBusConnection::disconnectFromBus(QStringLiteral("listening host")); }
    QStringList heard;

private slots:
    // Member names are kept in arrival order, which the test compares with the order of the
    // changes.
    void changed(const QDBusMessage& message) { heard << message.member(); }

private:
    QDBusConnection m_bus;
};

// Every test here takes well-known names such as the watcher's, so each is skipped unless the bus
// is private.
class StatusNotifierItemOnPrivateBus : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::onPrivateBus()) GTEST_SKIP() << "needs a private session bus";
    }
};

TEST_F(StatusNotifierItemOnPrivateBus, RegistersWithTheWatcherUnderItsOwnNameWithoutWaiting) {
    testing::BusNeighbour watcher(QStringLiteral("watcher"), TrayProbe::watcherService, TrayProbe::watcherPath,
                                  QVariantList{});
    ASSERT_TRUE(watcher.holdsName());
    StatusNotifierItem item(QDBusConnection::sessionBus(), QStringLiteral("harrowfen"), QStringLiteral("Harrowfen"),
                            5s);
    bool registered = false;
    QObject::connect(&item, &StatusNotifierItem::registered, [&] { registered = true; });
    item.registerWithWatcher();
    // Nothing was sent and answered yet: the call returned without waiting.
    EXPECT_FALSE(item.isRegistered());
    // The watcher's object is served on this thread, so its count can only rise once waitUntil
    // serves the event loop.
    EXPECT_EQ(watcher.object.calls, 0);
    ASSERT_TRUE(waitUntil([&] { return registered; }));
    EXPECT_TRUE(item.isRegistered());
    // Exactly one registration call reached the watcher.
    EXPECT_EQ(watcher.object.calls, 1);
    EXPECT_EQ(watcher.object.last.member(), QLatin1String("RegisterStatusNotifierItem"));
    ASSERT_EQ(watcher.object.last.arguments().size(), 1);
    // The item registers with its bus name as the single argument, not with an object path.
    EXPECT_EQ(watcher.object.last.arguments().at(0).toString(), item.serviceName());
    EXPECT_TRUE(item.serviceName().startsWith(QLatin1String("org.kde.StatusNotifierItem-")));
    // The name is this program's.
    QDBusMessage owner =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    owner << item.serviceName();
    // The bus daemon answers with the unique name that owns the item's name. This is compared with
    // the default connection's unique name, where the item lives.
    const QDBusMessage reply = watcher.call(owner);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().at(0).toString(), QDBusConnection::sessionBus().baseService());

    // The watcher gone, the item is in no tray until it registers again.
    item.watcherGone();
    EXPECT_FALSE(item.isRegistered());
}

// A busy watcher hands the item to its host at once and answers the item
// late: the host shows the item from then on, and every change must reach it,
// also before the watcher's answer comes.
TEST_F(StatusNotifierItemOnPrivateBus, ChangesReachTheHostWhileTheWatcherHasNotAnsweredYet) {
    // This watcher never answers, so the item's registration call stays pending for the rest of
    // the test.
    testing::BusNeighbour watcher(QStringLiteral("watcher"), TrayProbe::watcherService, TrayProbe::watcherPath,
                                  std::nullopt);
    ASSERT_TRUE(watcher.holdsName());
    StatusNotifierItem item(QDBusConnection::sessionBus(), QStringLiteral("harrowfen"), QStringLiteral("Harrowfen"),
                            5s);
    // A first tooltip is set before registering, so the one set after the listener exists is a
    // change from it.
    item.setToolTip(QStringLiteral("11.4 GB free"));
    item.registerWithWatcher();
    // Once the call has arrived, the item's name exists and the watcher has it, but no reply has
    // come.
    ASSERT_TRUE(waitUntil([&] { return watcher.object.calls == 1; }));
    ASSERT_FALSE(item.isRegistered());

    // The listener is made only now, because its matches name the service the item took when
    // registering.
    ChangeListener host(item.serviceName());
    item.setToolTip(QStringLiteral("9.8 GB free"));
    QImage warning(16, 16, QImage::Format_ARGB32);
    warning.fill(Qt::red);
    item.setIcon({warning});
    // One signal is expected per change: the tooltip first, then the icon.
    EXPECT_TRUE(waitUntil([&] { return host.heard.size() == 2; }));
    EXPECT_EQ(host.heard.join(QLatin1Char(' ')).toStdString(), "NewToolTip NewIcon");
}

TEST_F(StatusNotifierItemOnPrivateBus, AHostReadsTheIconTheToolTipAndTheMenu) {
    // Only this neighbour's connection is used, to call the item. Its name and object play no part
    // in this test.
    testing::BusNeighbour host(QStringLiteral("host"), QStringLiteral("org.kde.StatusNotifierHost-test"),
                               QStringLiteral("/StatusNotifierHost"), QVariantList{});
    StatusNotifierItem item(QDBusConnection::sessionBus(), QStringLiteral("harrowfen"), QStringLiteral("Harrowfen"),
                            5s);
    QImage small(16, 16, QImage::Format_ARGB32);
    small.fill(QColor(10, 20, 30, 255));
    // This pixel is half transparent, in a format that is not premultiplied. The first picture's
    // bytes are then 128,200,100,50 (80c86432) for this pixel and 255,10,20,30 (ff0a141e) for the
    // rest, alpha first.
    small.setPixelColor(0, 0, QColor(200, 100, 50, 128));
    // The second picture is checked only for its size: 22 × 22 × 4 = 1936 bytes.
    QImage large(22, 22, QImage::Format_ARGB32_Premultiplied);
    large.fill(Qt::transparent);
    item.setIcon({small, large});
    item.setToolTip(QStringLiteral("11.4 GB free"));
    int opened = 0;
    int quit = 0;
    // An entry with no text and no action becomes the separator, read back as "-".
    item.setMenu({{QStringLiteral("Open Harrowfen"), [&] { ++opened; }},
                  {QString(), {}},
                  {QStringLiteral("Quit Harrowfen"), [&] { ++quit; }}});

    const QDBusMessage all =
        callItem(host, QString::fromLatin1(StatusNotifierItem::itemPath),
                 QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"), {itemInterface});
    ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage) << all.errorMessage().toStdString();
    // GetAll's a{sv} arrives as a QDBusArgument, which qdbus_cast turns into a map.
    const QVariantMap properties = qdbus_cast<QVariantMap>(all.arguments().at(0));
    EXPECT_EQ(properties.value(QStringLiteral("Id")).toString(), QLatin1String("harrowfen"));
    EXPECT_EQ(properties.value(QStringLiteral("Title")).toString(), QLatin1String("Harrowfen"));
    EXPECT_EQ(properties.value(QStringLiteral("Status")).toString(), QLatin1String("Active"));
    EXPECT_EQ(properties.value(QStringLiteral("Category")).toString(), QLatin1String("ApplicationStatus"));
    EXPECT_FALSE(properties.value(QStringLiteral("ItemIsMenu")).toBool());
    EXPECT_EQ(properties.value(QStringLiteral("Menu")).value<QDBusObjectPath>().path(), QLatin1String("/MenuBar"));

    // The pictures in ARGB, network byte order, each with its size.
    const std::vector<testing::IconPicture> pictures =
        testing::readIconPictures(properties.value(QStringLiteral("IconPixmap")).value<QDBusArgument>());
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures.at(0).width, 16);
    EXPECT_EQ(pictures.at(0).height, 16);
    ASSERT_EQ(pictures.at(0).pixels.size(), 16 * 16 * 4);
    EXPECT_EQ(pictures.at(0).pixels.left(4), QByteArray::fromHex("80c86432"));
    EXPECT_EQ(pictures.at(0).pixels.mid(4, 4), QByteArray::fromHex("ff0a141e"));
    EXPECT_EQ(pictures.at(1).width, 22);
    EXPECT_EQ(pictures.at(1).pixels.size(), 22 * 22 * 4);

    // (sa(iiay)ss): the text is the tooltip's title.
    const QDBusMessage tip = callItem(host, QString::fromLatin1(StatusNotifierItem::itemPath),
                                      QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                                      {itemInterface, QStringLiteral("ToolTip")});
    ASSERT_EQ(tip.type(), QDBusMessage::ReplyMessage) << tip.errorMessage().toStdString();
    // Get wraps the value in a variant. Inside it is a structure: icon name, pictures, title,
    // text.
    const QDBusArgument tipArg = tip.arguments().at(0).value<QDBusVariant>().variant().value<QDBusArgument>();
    EXPECT_EQ(tipArg.currentSignature(), QLatin1String("(sa(iiay)ss)"));
    QString icon, title, text;
    tipArg.beginStructure();
    tipArg >> icon;
    // The pictures are read and discarded, only to step past them to the title.
    testing::readIconPictures(tipArg);
    tipArg >> title >> text;
    tipArg.endStructure();
    EXPECT_EQ(title, QLatin1String("11.4 GB free"));

    // The menu as a host lays it out, and a click on one of its entries.
    const QDBusMessage layout =
        callItem(host, QString::fromLatin1(StatusNotifierItem::menuPath), QStringLiteral("com.canonical.dbusmenu"),
                 QStringLiteral("GetLayout"), {0, -1, QStringList()});
    ASSERT_EQ(layout.type(), QDBusMessage::ReplyMessage) << layout.errorMessage().toStdString();
    // The reply is a revision followed by the layout, so the layout is argument 1.
    ASSERT_EQ(layout.signature(), QLatin1String("u(ia{sv}av)"));
    QList<int> ids;
    EXPECT_EQ(readMenuLabels(layout.arguments().at(1).value<QDBusArgument>(), &ids),
              (QStringList{QStringLiteral("Open Harrowfen"), QStringLiteral("-"), QStringLiteral("Quit Harrowfen")}));
    ASSERT_EQ(ids.size(), 3);
    // ids.at(2) is the third entry, "Quit Harrowfen". The arguments are the id, the event type,
    // variant data and a time.
    const QDBusMessage clicked = callItem(
        host, QString::fromLatin1(StatusNotifierItem::menuPath), QStringLiteral("com.canonical.dbusmenu"),
        QStringLiteral("Event"), {ids.at(2), QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
    ASSERT_EQ(clicked.type(), QDBusMessage::ReplyMessage) << clicked.errorMessage().toStdString();
    // The action may run after the reply arrives, so the test waits for it. Only the clicked
    // entry's action runs.
    EXPECT_TRUE(waitUntil([&] { return quit == 1; }));
    EXPECT_EQ(opened, 0);
}

TEST_F(StatusNotifierItemOnPrivateBus, AClickOnTheIconSaysWhere) {
    testing::BusNeighbour host(QStringLiteral("host"), QStringLiteral("org.kde.StatusNotifierHost-test"),
                               QStringLiteral("/StatusNotifierHost"), QVariantList{});
    StatusNotifierItem item(QDBusConnection::sessionBus(), QStringLiteral("harrowfen"), QStringLiteral("Harrowfen"),
                            5s);
    std::optional<QPoint> activated;
    std::optional<QPoint> menu;
    // Each signal carries the point the host passed.
    QObject::connect(&item, &StatusNotifierItem::activated, [&](QPoint at) { activated = at; });
    QObject::connect(&item, &StatusNotifierItem::contextMenuRequested, [&](QPoint at) { menu = at; });
    const QString path = QString::fromLatin1(StatusNotifierItem::itemPath);
    // Both calls take x and y, and each must get a reply, not an error.
    EXPECT_EQ(callItem(host, path, itemInterface, QStringLiteral("Activate"), {120, 8}).type(),
              QDBusMessage::ReplyMessage);
    EXPECT_EQ(callItem(host, path, itemInterface, QStringLiteral("ContextMenu"), {30, 4}).type(),
              QDBusMessage::ReplyMessage);
    // The signals may come after the replies, so the test waits for both together.
    EXPECT_TRUE(waitUntil([&] { return activated && menu; }));
    EXPECT_EQ(activated, QPoint(120, 8));
    EXPECT_EQ(menu, QPoint(30, 4));
}

}  // namespace
}  // namespace harrowfen

#include "StatusNotifierItemTest.moc"
