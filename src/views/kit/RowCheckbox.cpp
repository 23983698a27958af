/*
 * Paints the list-row checkbox in one of three looks and turns a row's mouse events into the box's
 * answer. The paint and box helpers are static. The press memory lives in each RowCheckbox object,
 * so a press and its release must reach the same object for the release to toggle.
 */
#include "views/kit/RowCheckbox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include "views/kit/Theme.h"

namespace harrowfen {

namespace {
constexpr int kReach = 3;  // pixels around the box that still hit it
constexpr double kRadius = 4;
}  // namespace

// With side 16 and centreY 100, the top is 100 - 8 + 1 = 93, so the box covers rows 93 to 108, one
// pixel below a true centre.
QRect RowCheckbox::box(int left, int centreY) { return {left, centreY - side / 2 + 1, side, side}; }

void RowCheckbox::paint(QPainter& painter, const QRectF& box, bool checked, bool enabled) {
    using theme::ColorRole;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the shape's edge, and the one-pixel pen of the unchecked look, fall
    // on whole pixels inside `box`.
    const QRectF shape = box.adjusted(0.5, 0.5, -0.5, -0.5);
    if (!enabled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::withOpacity(theme::color(ColorRole::secondary), 0.18));
        painter.drawRoundedRect(shape, kRadius, kRadius);
    } else if (checked) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::color(ColorRole::accent));
        painter.drawRoundedRect(shape, kRadius, kRadius);
        QPen tick(theme::color(ColorRole::onAccent), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(tick);
        painter.setBrush(Qt::NoBrush);
        const double w = box.width();
        // The tick's points are fractions of the width, used for y as well, so they fit a square
        // box; at width 16 they are (4, 8.32), (6.88, 11.2) and (12.16, 5.12) from the top left.
        const QPointF points[] = {box.topLeft() + QPointF(w * 0.25, w * 0.52),
                                  box.topLeft() + QPointF(w * 0.43, w * 0.70),
                                  box.topLeft() + QPointF(w * 0.76, w * 0.32)};
        painter.drawPolyline(points, 3);
    } else {
        painter.setPen(QPen(theme::withOpacity(theme::color(ColorRole::secondary), 0.8), 1.0));
        painter.setBrush(theme::withOpacity(theme::color(ColorRole::primary), 0.04));
        painter.drawRoundedRect(shape, kRadius, kRadius);
    }
    painter.restore();
}

RowCheckbox::Mouse RowCheckbox::mouse(const QEvent* event, const QRect& box, const QModelIndex& index, bool enabled) {
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseButtonDblClick)
        return Mouse::outside;
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return Mouse::outside;
    // With kReach 3, a 16-pixel box answers over a 22 by 22 square.
    const bool onBox = box.adjusted(-kReach, -kReach, kReach, kReach).contains(mouse->position().toPoint());
    if (type == QEvent::MouseButtonRelease) {
        // Every left release clears the remembered press, on the box or not, so a stale press
        // never arms a later release.
        const bool armed = m_pressed.isValid() && m_pressed == index;
        m_pressed = QPersistentModelIndex();
        if (!onBox) return Mouse::outside;
        // A release on the box that was not armed, or on a disabled box, is still taken, so the
        // view does not select the row.
        return armed && enabled ? Mouse::toggled : Mouse::taken;
    }
    if (!onBox) return Mouse::outside;
    // Only a press arms the box; a double click is taken without arming it.
    if (type == QEvent::MouseButtonPress) m_pressed = index;
    return Mouse::taken;
}

}  // namespace harrowfen
