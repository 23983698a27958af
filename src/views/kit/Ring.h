#pragma once
// A circular gauge of one fraction: a faint full-circle track and an arc from
// 12 o'clock clockwise. A new fraction animates the arc to its new length
// (critically damped: no overshoot, about half a second).

#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

class QPainter;

namespace harrowfen {

class Ring : public QWidget {
public:
    static constexpr int animationMs = 500;

    Ring(double lineWidth, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    const QColor& color() const { return m_color; }
    // Animates from the arc now shown; the first value is shown at once.
    void setFraction(double fraction);
    double fraction() const { return m_fraction; }
    // The fraction the arc shows at this moment of its animation.
    double shownFraction() const { return m_shown; }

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

    // The circle is inscribed in `rect` inset by half the line width, so the
    // stroke stays inside `rect`.
    static void paint(QPainter& painter, const QRectF& rect, double fraction, const QColor& color, double lineWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_lineWidth;
    QColor m_color;
    double m_fraction = 0;
    double m_shown = 0;
    bool m_hasValue = false;
    QVariantAnimation m_animation;
};

}  // namespace harrowfen
