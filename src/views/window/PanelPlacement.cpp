/*
 * Converts a tray click from device pixels to points and chooses where the tray panel's top left
 * corner goes. screens() copies Qt's screens into plain Screen values, and the other two functions
 * work on any such list. nearest() scores each screen by the squared distance from a point to one
 * of its areas: the device-pixel area when converting, the point geometry when placing.
 * fromDevicePixels scales the offset from the chosen screen's corner by its ratio, and topLeft
 * hands the panel's rectangle to WindowFit to keep it inside that screen's available area.
 */
#include "views/window/PanelPlacement.h"

#include "views/window/WindowFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>
#include <limits>

namespace harrowfen {
namespace {

// The screen's area in device pixels.
QRect deviceArea(const PanelPlacement::Screen& screen) {
    // Only the size is scaled; the corner stays put. For example, 1366 points at ratio 1.25 is
    // 1707.5, which lround makes 1708.
    const QSize size(static_cast<int>(std::lround(screen.geometry.width() * screen.pixelRatio)),
                     static_cast<int>(std::lround(screen.geometry.height() * screen.pixelRatio)));
    return {screen.geometry.topLeft(), size};
}

// How far `point` lies outside `area` (0 inside), squared.
long long distanceOutside(QPoint point, const QRect& area) {
    // QRect's right() and bottom() are the last pixel inside, so a point on them counts as inside.
    // For example, with an area spanning 0..99, x = 105 gives dx = 6.
    const long long dx = point.x() < area.left()    ? area.left() - point.x()
                         : point.x() > area.right() ? point.x() - area.right()
                                                    : 0;
    const long long dy = point.y() < area.top()      ? area.top() - point.y()
                         : point.y() > area.bottom() ? point.y() - area.bottom()
                                                     : 0;
    // The squares keep the order of the true distances without a square root, and long long keeps
    // the products from overflowing int.
    return dx * dx + dy * dy;
}

// The screen whose `areaOf` holds `point`, else the nearest; null without screens.
template <class AreaOf>
const PanelPlacement::Screen* nearest(QPoint point, std::span<const PanelPlacement::Screen> screens, AreaOf areaOf) {
    const PanelPlacement::Screen* best = nullptr;
    // Only a strictly smaller distance replaces the best, so the first screen always wins over the
    // maximum, and ties keep the earlier screen.
    long long bestDistance = std::numeric_limits<long long>::max();
    for (const PanelPlacement::Screen& screen : screens) {
        const long long distance = distanceOutside(point, areaOf(screen));
        if (distance < bestDistance) {
            best = &screen;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

std::vector<PanelPlacement::Screen> PanelPlacement::screens() {
    std::vector<Screen> found;
    for (const QScreen* screen : QGuiApplication::screens())
        found.push_back({screen->geometry(), screen->availableGeometry(), screen->devicePixelRatio()});
    return found;
}

QPoint PanelPlacement::fromDevicePixels(QPoint device, std::span<const Screen> screens) {
    const Screen* screen = nearest(device, screens, deviceArea);
    // With no screen, or a ratio of zero or less, the point is returned as it came.
    if (!screen || screen->pixelRatio <= 0) return device;
    const QPoint origin = screen->geometry.topLeft();
    const QPoint offset = device - origin;
    // floor keeps the rounding the same way for offsets on either side of the origin. For example,
    // origin (1920, 0), ratio 2 and device (2921, 101) give offset (1001, 101), then (500, 50),
    // then (2420, 50).
    return origin + QPoint(static_cast<int>(std::floor(offset.x() / screen->pixelRatio)),
                           static_cast<int>(std::floor(offset.y() / screen->pixelRatio)));
}

QPoint PanelPlacement::topLeft(QPoint at, QSize size, std::span<const Screen> screens) {
    // `at` is already in points, so placement compares it with the point geometry.
    const Screen* screen = nearest(at, screens, [](const Screen& s) { return s.geometry; });
    if (!screen) return at;
    // A popup has no frame of the window manager's.
    return WindowFit::keptInside(QRect(at, size), QMargins(), screen->available).topLeft();
}

}  // namespace harrowfen
