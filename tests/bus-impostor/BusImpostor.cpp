// A program that is not Harrowfen but takes a name on the session bus and
// answers every call there as a running Harrowfen answers Identify: with its
// own process id and a version.
//   harrowfen_bus_impostor SERVICE PATH
// Prints "ready" once it holds the name; ends when its standard input closes.
// Exit status 1: the name could not be taken.

#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QSocketNotifier>
#include <cstdio>

namespace {

class AnswersAsHarrowfen : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        connection.send(
            message.createReply(QVariantList{QVariant::fromValue<qint64>(::getpid()), QStringLiteral("1.0")}));
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3) return 2;
    const QString service = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    AnswersAsHarrowfen object;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerVirtualObject(path, &object, QDBusConnection::SubPath) || !bus.registerService(service)) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    return QCoreApplication::exec();
}
