// The view tests need a QApplication with the program's fixed look (Fusion,
// light palette, DejaVu Sans); they run offscreen.
#include <gtest/gtest.h>

#include <QApplication>

#include "views/Theme.h"

int main(int argc, char** argv) {
    // Also when CTest lists the tests, which it does without the test environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    harrowfen::theme::applyLook(harrowfen::theme::Appearance::light, true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
