#include "app/ProgramEntry.h"

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <cstdio>
#include <string>
#include <vector>

#include "app/DesktopAppearance.h"
#include "app/HarrowfenApp.h"
#include "desktop/SingleInstance.h"
#include "platform/SystemContext.h"
#include "platform/TerminationWatch.h"
#include "update/Updater.h"

namespace harrowfen {

int runProgram(int argc, char** argv, const std::function<void(HarrowfenApp&)>& started) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Harrowfen"));
    QApplication::setApplicationName(QStringLiteral("Harrowfen"));
    QApplication::setDesktopFileName(QStringLiteral("harrowfen"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/harrowfen/harrowfen.svg")));

    const platform::SystemContext context = platform::SystemContext::fromEnvironment();
    SingleInstance single(QDBusConnection::sessionBus(), Updater::version(context.bundle));
    const SingleInstance::Outcome outcome = single.claim();
    if (!single.notice().isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(single.notice()));
    if (outcome == SingleInstance::Outcome::activated) return 0;

    // The look of the desktop's appearance, light or dark, now and whenever
    // it changes.
    DesktopAppearance desktop(QDBusConnection::sessionBus());
    desktop.follow();
    const std::vector<std::string> arguments(argv, argv + argc);
    HarrowfenApp app(context, arguments);
    // The session ending quits as the user's Quit does (a waiting update is installed, not thrown away).
    const platform::TerminationWatch termination;
    single.setOnActivate([&app] { app.openMainWindow(); });
    if (started) started(app);
    return QApplication::exec();
}

}  // namespace harrowfen
