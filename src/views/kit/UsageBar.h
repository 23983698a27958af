#pragma once
// A horizontal capsule bar made of coloured segments, left to right, on a
// faint track. The static paint function draws it anywhere (list delegates
// use it without a widget per row).

#include <QRectF>
#include <QWidget>
#include <vector>

#include "views/kit/Segment.h"

class QPainter;

namespace harrowfen {

class UsageBar : public QWidget {
public:
    // Room between neighbouring segments, taken from each segment's own width.
    static constexpr double gap = 1.5;

    explicit UsageBar(double height, QWidget* parent = nullptr);

    void setSegments(std::vector<Segment> segments);
    const std::vector<Segment>& segments() const { return m_segments; }
    double barHeight() const { return m_height; }

    // The segments' rectangles in a bar of width `width` and height `height`
    // whose left edge is at 0: each min(fraction, 1) × width − gap wide (never
    // negative), followed by its gap.
    static std::vector<QRectF> layout(const std::vector<Segment>& segments, double width, double height);
    static void paint(QPainter& painter, const QRectF& rect, const std::vector<Segment>& segments);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_height;
    std::vector<Segment> m_segments;
};

}  // namespace harrowfen
