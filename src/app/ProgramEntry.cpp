#include "app/ProgramEntry.h"

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <string>
#include <vector>

#include "app/HarrowfenApp.h"
#include "app/SingleInstance.h"
#include "platform/SystemContext.h"
#include "views/kit/Theme.h"

namespace harrowfen {

int runProgram(int argc, char** argv, const std::function<void(HarrowfenApp&)>& started) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Harrowfen"));
    QApplication::setApplicationName(QStringLiteral("Harrowfen"));
    QApplication::setDesktopFileName(QStringLiteral("harrowfen"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/harrowfen/harrowfen.svg")));

    SingleInstance single(QDBusConnection::sessionBus());
    if (single.claim() == SingleInstance::Outcome::activated) return 0;

    theme::applyLook(theme::currentAppearance(), false);
    const std::vector<std::string> arguments(argv, argv + argc);
    HarrowfenApp app(platform::SystemContext::fromEnvironment(), arguments);
    single.setOnActivate([&app] { app.openMainWindow(); });
    if (started) started(app);
    return QApplication::exec();
}

}  // namespace harrowfen
