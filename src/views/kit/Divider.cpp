/*
 * Draws the one-pixel separator line, and the bottom-bar background with the same separator along
 * its top.
 */
#include "views/kit/Divider.h"

#include <QPainter>

#include "views/kit/Theme.h"

namespace harrowfen {

Divider::Divider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    // Expanding fills the row's width, while the fixed height holds it at exactly 1 pixel.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), theme::color(theme::ColorRole::separator)); }

void paintBottomBar(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, theme::color(theme::ColorRole::bar));
    // The divider is drawn after the bar fill so it covers the rect's top row.
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), theme::color(theme::ColorRole::separator));
}

}  // namespace harrowfen
