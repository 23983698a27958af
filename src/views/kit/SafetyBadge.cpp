/*
 * Measures and draws the capsule of a Safety level. The widget and row delegates share `badgeSize`
 * and `paint`, so a badge has the same size and look either way. The widget's size hint is
 * `badgeSize` rounded up, and it paints the badge vertically centred in its height. `setSafety`
 * replaces the tooltip and asks for a new layout and a repaint.
 */
#include "views/kit/SafetyBadge.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "views/kit/Icons.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"

namespace harrowfen {
namespace {

constexpr double padX = 7;
constexpr double padY = 3;
constexpr double symbolGap = 4;

QFont badgeFont() { return theme::font(theme::TextRole::caption, QFont::DemiBold); }

QString badgeText(Safety safety) { return qText(title(safety)); }

}  // namespace

SafetyBadge::SafetyBadge(Safety safety, QWidget* parent) : QWidget(parent), m_safety(safety) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Calling `setSafety` here gives the new badge its tooltip.
    setSafety(safety);
}

void SafetyBadge::setSafety(Safety safety) {
    m_safety = safety;
    setToolTip(qText(hint(safety)));
    updateGeometry();
    update();
}

QSizeF SafetyBadge::badgeSize(Safety safety) {
    const QFontMetricsF metrics(badgeFont());
    // The symbol is a square 0.9 of the font's line height. The width is both paddings plus the
    // symbol, the gap and the title's advance; the height is the line height plus both vertical
    // paddings.
    const double symbol = metrics.height() * 0.9;
    return {padX + symbol + symbolGap + metrics.horizontalAdvance(badgeText(safety)) + padX,
            padY + metrics.height() + padY};
}

void SafetyBadge::paint(QPainter& painter, const QPointF& topLeft, Safety safety) {
    const QSizeF size = badgeSize(safety);
    const QRectF rect(topLeft, size);
    const QColor tint = theme::color(color(safety));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath capsule;
    // A corner radius of half the height makes both ends full semicircles.
    capsule.addRoundedRect(rect, size.height() / 2, size.height() / 2);
    painter.fillPath(capsule, theme::withOpacity(tint, 0.13));
    const QFont font = badgeFont();
    const QFontMetricsF metrics(font);
    const double symbol = metrics.height() * 0.9;
    // Symbol and title in the readable shade of the colour.
    const QColor ink = theme::textColor(theme::role(color(safety)));
    // The symbol is centred vertically on the capsule, just inside the left padding.
    icons::paint(painter, QRectF(rect.left() + padX, rect.center().y() - symbol / 2, symbol, symbol), icon(safety),
                 ink);
    painter.setFont(font);
    painter.setPen(ink);
    // The title takes the width left after both paddings, the symbol and the gap.
    painter.drawText(QRectF(rect.left() + padX + symbol + symbolGap, rect.top() + padY,
                            rect.width() - 2 * padX - symbol - symbolGap, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, badgeText(safety));
    painter.restore();
}

QSize SafetyBadge::sizeHint() const {
    const QSizeF s = badgeSize(m_safety);
    return {static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height()))};
}

void SafetyBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // If the widget is shorter than the badge, the top is negative and the badge is clipped evenly
    // above and below.
    paint(painter, QPointF(0, (height() - badgeSize(m_safety).height()) / 2), m_safety);
}

}  // namespace harrowfen
