// The real desktop's "Show in Folder": the file manager over D-Bus, else the
// parent folder through QDesktopServices; when neither shows anything, the
// screens are told (unshown), since the user would otherwise see nothing.

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QDesktopServices>
#include <QObject>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include "views/kit/DesktopActions.h"

namespace harrowfen {
namespace {

// Stands in for the program that opens folders (xdg-open).
class FolderOpener : public QObject {
    Q_OBJECT

public:
    FolderOpener() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~FolderOpener() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    std::vector<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

std::vector<std::string> unshownPaths(const QSignalSpy& spy) {
    std::vector<std::string> paths;
    for (const QList<QVariant>& arguments : spy) paths.push_back(arguments.at(0).value<std::string>());
    return paths;
}

// A connection that was never opened: the session bus of a machine without one.
QDBusConnection noBus() { return QDBusConnection(QStringLiteral("harrowfen-no-bus")); }

TEST(SystemDesktopActions, WithoutABusTheParentFolderIsOpened) {
    FolderOpener opener;
    SystemDesktopActions desktop(noBus());
    QSignalSpy unshown(&desktop, &DesktopActions::unshown);
    desktop.reveal("/home/ann/Videos/big file.mkv");
    ASSERT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(opener.opened[0].toString(), "file:///home/ann/Videos");
    EXPECT_EQ(unshown.count(), 0);
}

// Offscreen, as on a desktop where Qt finds no launcher, opening a folder
// fails: that is said, not swallowed.
TEST(SystemDesktopActions, NothingToOpenTheFolderWithIsReported) {
    SystemDesktopActions desktop(noBus());
    QSignalSpy unshown(&desktop, &DesktopActions::unshown);
    desktop.reveal("/home/ann/Videos/big.mkv");
    EXPECT_EQ(unshownPaths(unshown), std::vector<std::string>{"/home/ann/Videos/big.mkv"});
}

TEST(SystemDesktopActions, UnshownMessageNamesThePathInDisplayForm) {
    EXPECT_EQ(unshownMessage("/home/ann/Videos/big.mkv", "/home/ann"),
              "No file manager could show ~/Videos/big.mkv: none answered, and no program could open its folder.");
    EXPECT_EQ(unshownMessage("/usr/bin/\xff", "/home/ann"),
              "No file manager could show /usr/bin/\uFFFD: none answered, and no program could open its folder.");
}

// A file manager on the bus: answers ShowItems with nothing.
class FileManager : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        calls.push_back(message);
        connection.send(message.createReply());
        return true;
    }
    std::vector<QDBusMessage> calls;
};

// On a session bus of its own (CTest's views_on_private_bus), never a user's.
bool onPrivateBus() {
    return !qEnvironmentVariableIsEmpty("HARROWFEN_PRIVATE_BUS") && QDBusConnection::sessionBus().isConnected();
}

TEST(SystemDesktopActions, TheFileManagerShowsTheItemOnPrivateBus) {
    if (!onPrivateBus()) GTEST_SKIP() << "needs a session bus of its own (dbus-run-session)";
    const QString name = QStringLiteral("harrowfen-file-manager");
    FileManager fileManager;
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, name);
        ASSERT_TRUE(bus.registerVirtualObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager));
        ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    }
    FolderOpener opener;
    SystemDesktopActions desktop(QDBusConnection::sessionBus());
    QSignalSpy unshown(&desktop, &DesktopActions::unshown);
    desktop.reveal("/home/ann/a b.txt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !fileManager.calls.empty(); }, 10'000));
    QTest::qWait(100);  // the reply reaches the caller
    EXPECT_EQ(fileManager.calls[0].member(), "ShowItems");
    EXPECT_EQ(fileManager.calls[0].arguments().at(0).toStringList(), QStringList{"file:///home/ann/a%20b.txt"});
    EXPECT_TRUE(opener.opened.empty());
    EXPECT_EQ(unshown.count(), 0);

    QDBusConnection::disconnectFromBus(name);
}

// No file manager answers: the folder is opened instead, and when nothing
// opens it either, the screens are told.
TEST(SystemDesktopActions, WithoutAFileManagerTheFolderIsOpenedOrTheFailureToldOnPrivateBus) {
    if (!onPrivateBus()) GTEST_SKIP() << "needs a session bus of its own (dbus-run-session)";
    SystemDesktopActions desktop(QDBusConnection::sessionBus());
    QSignalSpy unshown(&desktop, &DesktopActions::unshown);
    {
        FolderOpener opener;
        desktop.reveal("/home/ann/a.txt");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !opener.opened.empty(); }, 10'000));
        EXPECT_EQ(opener.opened[0].toString(), "file:///home/ann");
        EXPECT_EQ(unshown.count(), 0);
    }
    desktop.reveal("/home/ann/b.txt");
    ASSERT_TRUE(unshown.wait(10'000));
    EXPECT_EQ(unshownPaths(unshown), std::vector<std::string>{"/home/ann/b.txt"});
}

}  // namespace
}  // namespace harrowfen

#include "DesktopActionsTest.moc"
