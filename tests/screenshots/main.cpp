// Renders every registered screen state to PNG files, light and dark:
//     screenshots OUTPUT_DIR [NAME_FILTER]
// Offscreen (QT_QPA_PLATFORM=offscreen), Fusion, fixed palette and font.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "screenshots/Shots.h"
#include "support/TestScreens.h"
#include "views/kit/Theme.h"

namespace harrowfen::shots {

std::vector<std::function<ShotList()>>& registry() {
    static std::vector<std::function<ShotList()>> makers;
    return makers;
}

bool registerShots(std::function<ShotList()> makeList) {
    registry().push_back(std::move(makeList));
    return true;
}

namespace {

int render(const QString& output, const QString& filter) {
    int written = 0;
    int failed = 0;
    for (theme::Appearance appearance : {theme::Appearance::light, theme::Appearance::dark}) {
        theme::applyLook(appearance, true);
        const QString folder = output + (appearance == theme::Appearance::light ? "/light" : "/dark");
        QDir().mkpath(folder);
        for (const auto& makeList : registry()) {
            for (const Shot& shot : makeList()) {
                const QString name = QString::fromStdString(shot.name);
                if (!filter.isEmpty() && !name.contains(filter)) continue;
                std::unique_ptr<QWidget> widget = shot.make();
                widget->setAttribute(Qt::WA_DontShowOnScreen);
                widget->resize(shot.size);
                widget->show();
                QCoreApplication::processEvents();
                QWidget* subject = widget.get();
                if (shot.prepare) subject = shot.prepare(*widget);
                // A refresh on the next turn posts layout requests of its own,
                // and nested layouts settle one level per turn.
                for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
                const QPixmap picture = subject->grab();
                const QString file = folder + "/" + name + ".png";
                if (picture.isNull() || !picture.save(file)) {
                    std::fprintf(stderr, "could not write %s\n", qPrintable(file));
                    ++failed;
                    continue;
                }
                ++written;
            }
        }
    }
    std::printf("%d pictures in %s\n", written, qPrintable(output));
    return failed == 0 && written > 0 ? 0 : 1;
}

}  // namespace
}  // namespace harrowfen::shots

int main(int argc, char** argv) {
    // Screens read settings and the Trash: keep them away from the real ones.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    // Offscreen also when CTest lists the tests, which it does without the test
    // environment; with the small screen beside the usual one.
    harrowfen::testing::useTestScreens(home.path().toStdString());
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: screenshots OUTPUT_DIR [NAME_FILTER]\n");
        return 2;
    }
    return harrowfen::shots::render(QString::fromLocal8Bit(argv[1]),
                                    argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
}
