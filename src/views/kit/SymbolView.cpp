/*
 * Shows one bundled symbol as a fixed square widget, painted through icons::paint in a theme
 * colour looked up at each paint, so the setters only store the value and call update.
 */
#include "views/kit/SymbolView.h"

#include <QPainter>
#include <cmath>

#include "views/kit/Icons.h"

namespace harrowfen {

// The side is 1.15 times the role's pixel size: body's 13 gives 14.95, which the other constructor
// rounds up to a 15-pixel square.
SymbolView::SymbolView(std::string symbol, theme::TextRole role, theme::ColorRole color, QWidget* parent)
    : SymbolView(std::move(symbol), theme::pixelSize(role) * 1.15, color, parent) {}

SymbolView::SymbolView(std::string symbol, double side, theme::ColorRole color, QWidget* parent)
    : QWidget(parent), m_symbol(std::move(symbol)), m_side(side), m_color(color) {
    const int s = static_cast<int>(std::ceil(side));
    setFixedSize(s, s);
}

void SymbolView::setSymbol(std::string symbol) {
    m_symbol = std::move(symbol);
    update();
}

void SymbolView::setColorRole(theme::ColorRole color) {
    m_color = color;
    update();
}

QSize SymbolView::sizeHint() const {
    const int s = static_cast<int>(std::ceil(m_side));
    return {s, s};
}

void SymbolView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor tint = theme::color(m_color);
    if (!isEnabled()) tint = theme::withOpacity(tint, 0.4);
    icons::paint(painter, QRectF(rect()), m_symbol, tint);
}

}  // namespace harrowfen
