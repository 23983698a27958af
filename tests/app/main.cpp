// The app tests need a Qt event loop (the update controller's network replies
// and timers arrive through it) and a widget application for the update window.
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
