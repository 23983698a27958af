#pragma once
// The offscreen screens of the widget tests and the screenshots: the
// platform's own (800 x 800), where windows open, and beside it a small one
// of 960 x 600 points (1920 x 1200 at a scale factor of 2) that a test or a
// picture may put its window on.

#include <QByteArray>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <fstream>
#include <string>

namespace harrowfen::testing {

inline const QRect smallTestScreen(0, 0, 960, 600);

// Before the application is made: offscreen (also where nothing is set, as
// when CTest lists the tests), with both screens, described in `folder`.
inline void useTestScreens(const std::string& folder) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen") return;
    // The platform counts in device pixels: at a scale factor (the pictures
    // at 2x) the screens keep their sizes in points.
    bool isNumber = false;
    double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&isNumber);
    if (!isNumber || factor <= 0) factor = 1;
    const auto pixels = [factor](int points) { return std::to_string(static_cast<int>(points * factor)); };
    const auto screen = [&](const char* name, int x, int width, int height) {
        return std::string(R"({"name": ")") + name + R"(", "x": )" + pixels(x) + R"(, "y": 0, "width": )" +
               pixels(width) + R"(, "height": )" + pixels(height) +
               R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})";
    };
    const std::string file = folder + "/screens.json";
    std::ofstream(file) << R"({"screens": [)" << screen("", 0, 800, 800) << ", "
                        << screen("small", 800, smallTestScreen.width(), smallTestScreen.height()) << "]}";
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + file.c_str());
}

// The small screen, or null on another platform.
inline QScreen* smallScreen() {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry() == smallTestScreen.translated(screen->geometry().topLeft())) return screen;
    return nullptr;
}

}  // namespace harrowfen::testing
