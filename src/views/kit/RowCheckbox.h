#pragma once
// The checkbox of a list row, painted by the row's delegate (no widget per
// row), and the one rule for clicking it.
//
// Look: a rounded square; checked, filled with the accent colour and a
// tick; disabled (a row that cannot be marked), a faint grey square with no
// border to press, so it reads as not clickable.
//
// Rule: like a push button, the mouse press on the box only arms it and the
// release on the same box toggles it; a press that slides off does
// nothing. The press, the release and a double click on the box are taken
// by the box, so clicking it never moves the list's selection. The box
// answers a few pixels beyond its square. Keyboard toggling (Space) is the
// screen's, on the key press, as for any check box.

#include <QPersistentModelIndex>
#include <QRect>

class QEvent;
class QPainter;

namespace harrowfen {

class RowCheckbox {
public:
    static constexpr int side = 16;

    // The box of side `side` at `left`, centred on `centreY` (one pixel low,
    // which looks centred beside text).
    static QRect box(int left, int centreY);
    static void paint(QPainter& painter, const QRectF& box, bool checked, bool enabled = true);

    enum class Mouse {
        outside,  // not the box's: the view handles it
        taken,    // the box's, nothing to do
        toggled,  // the row's mark toggles
    };
    // Applies the rule to a mouse event on row `index` whose box is `box`;
    // `enabled`: whether the box can be toggled at all (a disabled box still
    // takes its clicks).
    Mouse mouse(const QEvent* event, const QRect& box, const QModelIndex& index, bool enabled);

private:
    QPersistentModelIndex m_pressed;  // the row whose box the mouse went down on
};

}  // namespace harrowfen
