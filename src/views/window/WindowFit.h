#pragma once
// The main window's sizes on one screen. The designed sizes hold wherever the
// screen's available area (less an allowance for the window's frame) can take
// them; on a smaller area (a high scale factor, a small screen) the default
// size shrinks to fit, keeping its aspect, and the minimum size shrinks by the
// same factor, so that it stays below the opening size as designed and the
// window can still be made smaller and tiled.
//
// Every other window (settings, update, about) is kept inside the available
// area of its screen, its frame included: keepOnScreen.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace harrowfen {

struct WindowFit {
    // Room kept for the title bar and the borders the window manager adds,
    // where it has not said yet how wide they are: 40 above, 8 elsewhere.
    static constexpr QMargins frameMargins{8, 40, 8, 8};
    static constexpr QSize frameAllowance{frameMargins.left() + frameMargins.right(),
                                          frameMargins.top() + frameMargins.bottom()};

    QSize minimum;
    QSize initial;
    // The most the window's content can take on the screen: where its content
    // needs more than the opening size (a column the user shows beside the
    // list), it may grow up to this.
    QSize room;

    static WindowFit within(const QRect& available, QSize designedMinimum, QSize designedDefault);
    // Where a window of `size` (its content) goes: centred in `available`
    // with its frame (`margins` around the content, by default the
    // allowance), never above or left of it. The frame's top left corner.
    static QPoint centredPosition(const QSize& size, const QRect& available, const QMargins& margins = frameMargins);

    // Where a window's frame `frame` (its content inside `margins`) goes to
    // lie inside `available`: no larger than the area, moved in by as little
    // as it takes. The content's size is the result less the margins.
    static QRect keptInside(const QRect& frame, const QMargins& margins, const QRect& available);
    // Keeps a top-level `window` inside the available area of its screen, its
    // frame included, each time it is shown or changes its size (a dialog
    // whose page grows): the frame as the window system reports it once the
    // window is framed, else frameMargins. Shown the first time without a
    // position of its own, it is centred on that area.
    static void keepOnScreen(QWidget& window);
};

}  // namespace harrowfen
