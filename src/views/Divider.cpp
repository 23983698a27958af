/*
 * Draws separators three ways: as a one-pixel widget, as a frame coloured through its palette, or
 * over the top edge of a filled bottom bar.
 */
#include "views/Divider.h"

#include <QFrame>
#include <QPainter>

#include "views/Theme.h"

namespace harrowfen {

Divider::Divider(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Divider::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), theme::color(theme::ColorRole::separator)); }

QFrame* divider() {
    auto* line = new QFrame;
    line->setFixedHeight(1);
    // Without auto-fill the frame would not paint its Window colour, and the palette change would
    // show nothing.
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, theme::color(theme::ColorRole::separator));
    line->setPalette(p);
    return line;
}

void paintBottomBar(QPainter& painter, const QRect& rect) {
    painter.fillRect(rect, theme::color(theme::ColorRole::bar));
    painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), theme::color(theme::ColorRole::separator));
}

}  // namespace harrowfen
