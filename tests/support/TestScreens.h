#pragma once
// The offscreen screens of the widget tests and the screenshots: the
// platform's own (800 x 800), where windows open, and beside it a small one
// of 960 x 600 points (1920 x 1200 at a scale factor of 2) that a test or a
// picture may put its window on.

#include <QByteArray>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <fstream>
#include <string>

namespace harrowfen::testing {

inline const QRect smallTestScreen(0, 0, 960, 600);

// Before the application is made: offscreen (also where nothing is set, as
// when CTest lists the tests), with both screens, described in `folder`.
inline void useTestScreens(const std::string& folder) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen") return;
    const std::string file = folder + "/screens.json";
    std::ofstream(file) << R"({"screens": [
        {"name": "", "x": 0, "y": 0, "width": 800, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "small", "x": 800, "y": 0, "width": 960, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96,
         "dpr": 1}]})";
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + file.c_str());
}

// The small screen, or null on another platform.
inline QScreen* smallScreen() {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry() == smallTestScreen.translated(screen->geometry().topLeft())) return screen;
    return nullptr;
}

}  // namespace harrowfen::testing
