// The desktop tests need a Qt event loop: the bus's replies, signals and
// timeouts arrive through it.
//
// Started as `PROGRAM --hold-name`, this program is instead a running
// Harrowfen as a second start finds it: it takes the single-instance name on
// the session bus, writes "ready" on standard output, "activated" for every
// Activate, and ends when its standard input closes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QSocketNotifier>
#include <cstdio>
#include <cstring>

#include "desktop/SingleInstance.h"

namespace {

int holdName(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    harrowfen::SingleInstance instance(QDBusConnection::sessionBus(), QStringLiteral("1.0"));
    instance.setOnActivate([] {
        std::printf("activated\n");
        std::fflush(stdout);
    });
    if (instance.claim() != harrowfen::SingleInstance::Outcome::first || !instance.notice().isEmpty()) return 1;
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

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--hold-name") == 0) return holdName(argc, argv);
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
