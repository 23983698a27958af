#pragma once
// A circular gauge of one fraction: a faint full-circle track and an arc from
// 12 o'clock clockwise. A new fraction animates the arc to its new length
// (critically damped: no overshoot, about half a second).
//
// The owner gives the ring a square frame; both strokes run along the circle
// inscribed in that frame, centred on it, so half the line width lies outside
// the frame. The widget covers the frame plus that overhang on every side;
// a layout places the frame itself when the ring is added with `addTo()`, so
// neighbours are spaced from the frame, as if the overhang took no room. The widget's contents rectangle is the frame:
// a layout set on the ring (the text in its middle) fills the frame.

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

class QBoxLayout;
class QPainter;

namespace harrowfen {

class Ring : public QWidget {
    Q_OBJECT

public:
    static constexpr int animationMs = 500;

    Ring(int frameSide, double lineWidth, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    const QColor& color() const { return m_color; }
    // Animates from the arc now shown; the first value is shown at once.
    void setFraction(double fraction);
    double fraction() const { return m_fraction; }
    // The fraction the arc shows at this moment of its animation.
    double shownFraction() const { return m_shown; }

    int frameSide() const { return m_frameSide; }
    double lineWidth() const { return m_lineWidth; }
    // Whole pixels the widget reaches beyond its frame on every side (half the
    // line width, rounded up).
    int overhang() const;
    // The frame in the widget's own coordinates.
    QRect frameRect() const;
    // Appends the frame to `layout` (aligned in the space the layout gives
    // it) and makes the ring a child of the layout's widget, as addWidget does.
    void addTo(QBoxLayout& layout, Qt::Alignment alignment = {});

    // Qt angles (1/16 degree, counter-clockwise from 3 o'clock) of the arc:
    // start at 12 o'clock, span negative (clockwise); 0 or less: no arc, 1 or
    // more (or +∞): the whole circle; NaN: no arc.
    struct Arc {
        int start16;
        int span16;
    };
    static Arc arc(double fraction);
    // The eased progress 0..1 of the animation at `t` in 0..1: a critically
    // damped spring, scaled to end exactly at 1, never above it.
    static double springProgress(double t);

    // Strokes the circle inscribed in `frame` with the line centred on it:
    // half of `lineWidth` lies outside `frame`.
    static void paint(QPainter& painter, const QRectF& frame, double fraction, const QColor& color, double lineWidth);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_frameSide;
    double m_lineWidth;
    QColor m_color;
    double m_fraction = 0;
    double m_shown = 0;
    bool m_hasValue = false;
    QVariantAnimation m_animation;
};

}  // namespace harrowfen
