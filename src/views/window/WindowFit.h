#pragma once
// The main window's sizes on one screen. The designed sizes hold wherever the
// screen's available area (less an allowance for the window's frame) can take
// them; on a smaller area (a high scale factor, a small screen) the default
// size shrinks to fit, keeping its aspect, and the minimum size shrinks by the
// same factor, so that it stays below the opening size as designed and the
// window can still be made smaller and tiled.

#include <QRect>
#include <QSize>

namespace harrowfen {

struct WindowFit {
    // Room kept for the title bar and the borders the window manager adds.
    static constexpr QSize frameAllowance{16, 48};

    QSize minimum;
    QSize initial;

    static WindowFit within(const QRect& available, QSize designedMinimum, QSize designedDefault);
    // Where a window of `size` (its content) goes: centred in `available`,
    // the frame allowance included, never above or left of it.
    static QPoint centredPosition(const QSize& size, const QRect& available);
};

}  // namespace harrowfen
