// The view tests need a QApplication with the program's fixed look (Fusion,
// light palette, DejaVu Sans); they run offscreen. Home, settings, cache and
// data folders point into a temporary folder, so that nothing reads or writes
// the user's own. Offscreen there is a small screen beside the usual one
// (support/TestScreens.h).
#include <gtest/gtest.h>

#include <QApplication>

#include "support/TempFolder.h"
#include "support/TestScreens.h"
#include "views/kit/Theme.h"

int main(int argc, char** argv) {
    const harrowfen::testing::TempFolder home;
    const harrowfen::testing::ScopedEnv homeVariable("HOME", home.path().c_str());
    const harrowfen::testing::ScopedEnv config("XDG_CONFIG_HOME", home.makeFolder(".config").c_str());
    const harrowfen::testing::ScopedEnv cache("XDG_CACHE_HOME", home.makeFolder(".cache").c_str());
    const harrowfen::testing::ScopedEnv data("XDG_DATA_HOME", home.makeFolder(".local/share").c_str());
    // Offscreen also when CTest lists the tests, which it does without the test environment.
    harrowfen::testing::useTestScreens(home.path());
    QApplication app(argc, argv);
    harrowfen::theme::applyLook(harrowfen::theme::Appearance::light, true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
