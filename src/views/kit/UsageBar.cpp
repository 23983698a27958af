/*
 * Lays out and draws a capsule bar of coloured segments. layout turns segment fractions into
 * rectangles from x 0, and the static paint clips to a rounded capsule, fills a faint track, then
 * fills each rectangle wider than zero with a gradient of its segment's colour. The widget only
 * keeps a height and the segments, and paints through the same static function, so list delegates
 * and the widget draw alike.
 */
#include "views/kit/UsageBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "views/kit/Gradient.h"
#include "views/kit/Theme.h"

namespace harrowfen {

UsageBar::UsageBar(double height, QWidget* parent) : QWidget(parent), m_height(height) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(static_cast<int>(std::ceil(height)));
}

void UsageBar::setSegments(std::vector<Segment> segments) {
    m_segments = std::move(segments);
    update();
}

std::vector<QRectF> UsageBar::layout(const std::vector<Segment>& segments, double width, double height) {
    std::vector<QRectF> rects;
    rects.reserve(segments.size());
    double x = 0;
    for (const Segment& segment : segments) {
        // The gap comes out of each segment's own share and sits after it. For example, width 200
        // and a drawn fraction of 0.25 give a rectangle 48.5 wide, and the next one starts at 50.
        const double w = std::max(0.0, drawableFraction(segment.fraction) * width - gap);
        rects.emplace_back(x, 0, w, height);
        x += w + gap;
    }
    return rects;
}

void UsageBar::paint(QPainter& painter, const QRectF& rect, const std::vector<Segment>& segments) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    const double radius = theme::capsuleRadius(rect.height());
    capsule.addRoundedRect(rect, radius, radius);
    // The clip also rounds the outer ends of the first and last segments, not just the track.
    painter.setClipPath(capsule);
    painter.fillRect(rect, theme::withOpacity(theme::color(theme::ColorRole::primary), 0.08));
    const std::vector<QRectF> rects = layout(segments, rect.width(), rect.height());
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].width() <= 0) continue;
        const QRectF r = rects[i].translated(rect.topLeft());
        painter.fillRect(r, standardGradient(segments[i].color, r));
    }
    painter.restore();
}

QSize UsageBar::sizeHint() const { return {100, static_cast<int>(std::ceil(m_height))}; }

void UsageBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Vertically centred in whatever height the layout gives.
    const QRectF bar(0, (height() - m_height) / 2.0, width(), m_height);
    paint(painter, bar, m_segments);
}

}  // namespace harrowfen
