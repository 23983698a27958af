// The update tests need a Qt event loop (the update controller's network
// replies and timers arrive through it).
// Home, settings, cache and data folders point into a temporary folder, so
// that nothing reads or writes the user's own.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/TempFolder.h"

int main(int argc, char** argv) {
    const harrowfen::testing::TempFolder home;
    const harrowfen::testing::ScopedEnv homeVariable("HOME", home.path().c_str());
    const harrowfen::testing::ScopedEnv config("XDG_CONFIG_HOME", home.makeFolder(".config").c_str());
    const harrowfen::testing::ScopedEnv cache("XDG_CACHE_HOME", home.makeFolder(".cache").c_str());
    const harrowfen::testing::ScopedEnv data("XDG_DATA_HOME", home.makeFolder(".local/share").c_str());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
