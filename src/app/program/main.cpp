// The program's entry: one run per user session, the look, the outside facts
// read once, then the application until the user quits.
#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <string>
#include <vector>

#include "app/HarrowfenApp.h"
#include "app/SelfTest.h"
#include "app/SingleInstance.h"
#include "platform/SystemContext.h"
#include "views/kit/Theme.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Harrowfen"));
    QApplication::setApplicationName(QStringLiteral("Harrowfen"));
    QApplication::setDesktopFileName(QStringLiteral("harrowfen"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/harrowfen/harrowfen.svg")));

    harrowfen::SingleInstance single(QDBusConnection::sessionBus());
    if (single.claim() == harrowfen::SingleInstance::Outcome::activated) return 0;

    harrowfen::theme::applyLook(harrowfen::theme::currentAppearance(), false);
    const std::vector<std::string> arguments(argv, argv + argc);
    harrowfen::HarrowfenApp app(harrowfen::platform::SystemContext::fromEnvironment(), arguments);
    single.setOnActivate([&app] { app.openMainWindow(); });
    harrowfen::startSelfTest(app, harrowfen::SelfTestPlan::fromEnvironment());
    return QApplication::exec();
}
