// The view tests need a QApplication with the program's fixed look (Fusion,
// light palette, DejaVu Sans); they run offscreen. Home, settings, cache and
// data folders point into a temporary folder, so that nothing reads or writes
// the user's own. Offscreen there are two screens: the platform's own (800 x
// 800), where windows open, and beside it a small one of 960 x 600 (1920 x 1200
// at a scale factor of 2) that a test may put its window on.
#include <gtest/gtest.h>

#include <QApplication>
#include <fstream>

#include "support/TempFolder.h"
#include "views/kit/Theme.h"

int main(int argc, char** argv) {
    const harrowfen::testing::TempFolder home;
    const harrowfen::testing::ScopedEnv homeVariable("HOME", home.path().c_str());
    const harrowfen::testing::ScopedEnv config("XDG_CONFIG_HOME", home.makeFolder(".config").c_str());
    const harrowfen::testing::ScopedEnv cache("XDG_CACHE_HOME", home.makeFolder(".cache").c_str());
    const harrowfen::testing::ScopedEnv data("XDG_DATA_HOME", home.makeFolder(".local/share").c_str());
    // Also when CTest lists the tests, which it does without the test environment.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        const std::string screens = home.path() + "/screens.json";
        std::ofstream(screens) << R"({"screens": [
            {"name": "", "x": 0, "y": 0, "width": 800, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "small", "x": 800, "y": 0, "width": 960, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96,
             "dpr": 1}]})";
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screens.c_str());
    }
    QApplication app(argc, argv);
    harrowfen::theme::applyLook(harrowfen::theme::Appearance::light, true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
