// The store's tests need a Qt event loop: background work comes back through
// queued calls. Home, data and settings folders point into a temporary folder
// for the whole run, before anything reads them.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "support/TempFolder.h"

int main(int argc, char** argv) {
    harrowfen::testing::TempFolder root;
    root.makeFolder("home");
    root.makeFolder("data");
    root.makeFolder("config");
    harrowfen::testing::ScopedEnv home("HOME", (root / "home").c_str());
    harrowfen::testing::ScopedEnv data("XDG_DATA_HOME", (root / "data").c_str());
    harrowfen::testing::ScopedEnv config("XDG_CONFIG_HOME", (root / "config").c_str());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
