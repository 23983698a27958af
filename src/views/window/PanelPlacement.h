#pragma once
// Where the tray's panel opens. A tray host gives the point of a click in
// device pixels of the display (a StatusNotifierItem's Activate(x, y)); the
// windows count in points, which differ at a scale factor. Each screen's top
// left corner is the same in both (Qt scales about it), so a device point
// maps to points on the screen whose device-pixel area holds it, or on the
// nearest one. The panel opens with its top left corner at the point, moved
// in by as little as it takes to lie inside the available area of the screen
// nearest to the point.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <span>
#include <vector>

namespace harrowfen {

struct PanelPlacement {
    struct Screen {
        QRect geometry;   // in points
        QRect available;  // in points: less the desktop's panels and docks
        double pixelRatio = 1;
    };

    // The screens of the application now.
    static std::vector<Screen> screens();

    // `device`, a point in device pixels, in points.
    static QPoint fromDevicePixels(QPoint device, std::span<const Screen> screens);
    // The panel's top left corner for a panel of `size` opened at `at` (in
    // points). Without screens, `at` itself.
    static QPoint topLeft(QPoint at, QSize size, std::span<const Screen> screens);
};

}  // namespace harrowfen
