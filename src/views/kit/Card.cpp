/*
 * Paints the rounded card surface shared by Card and CardButton, and gives both the same inset
 * content column. Card paints only that surface. CardButton paints it, then a primary-colour tint
 * while hovered or pressed, then an accent ring while it has focus. Its size hints come from its
 * content layout. paintBackground is static, so any painter can draw the same surface.
 */
#include "views/kit/Card.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QVBoxLayout>

#include "views/kit/Theme.h"

namespace harrowfen {
namespace {

// Spacing 0: the card adds no gap between children, so each screen sets its own.
QVBoxLayout* makeContentLayout(QWidget* owner) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(Card::inset, Card::inset, Card::inset, Card::inset);
    layout->setSpacing(0);
    return layout;
}

}  // namespace

Card::Card(QWidget* parent) : QWidget(parent), m_layout(makeContentLayout(this)) {}

// save and restore keep the antialiasing, pen and brush set here from leaking into later drawing
// on the same painter, such as CardButton's overlays.
void Card::paintBackground(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter.fillPath(shape, theme::color(theme::ColorRole::groupedPanel));
    // The outline lies inside the shape: its centre line is inset by half its width.
    const QRectF outline = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(theme::withOpacity(theme::color(theme::ColorRole::primary), 0.06), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(outline, cornerRadius - 0.5, cornerRadius - 0.5);
    painter.restore();
}

void Card::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBackground(painter, QRectF(rect()));
}

// StrongFocus lets both Tab and a click give focus. WA_Hover makes the widget repaint on entering
// and leaving, so the underMouse tint appears and goes away.
CardButton::CardButton(QWidget* parent) : QAbstractButton(parent), m_layout(makeContentLayout(this)) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

QSize CardButton::sizeHint() const { return m_layout->sizeHint(); }
QSize CardButton::minimumSizeHint() const { return m_layout->minimumSize(); }
bool CardButton::hasHeightForWidth() const { return m_layout->hasHeightForWidth(); }
// Without height-for-width the layout's full size hint, margins included, is the height at every
// width.
int CardButton::heightForWidth(int width) const {
    if (!m_layout->hasHeightForWidth()) return m_layout->totalSizeHint().height();
    return m_layout->totalHeightForWidth(width);
}

void CardButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Card::paintBackground(painter, QRectF(rect()));
    // Pressed wins over hovered (0.08 against 0.03), since a pressed card is usually under the
    // mouse as well.
    if (isDown() || underMouse()) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), Card::cornerRadius, Card::cornerRadius);
        painter.fillPath(shape, theme::withOpacity(theme::color(theme::ColorRole::primary), isDown() ? 0.08 : 0.03));
    }
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(theme::withOpacity(theme::color(theme::ColorRole::accent), 0.8), 2));
        // The 2-pixel ring is inset by 1 so its whole stroke lies inside the widget, with the
        // radius reduced to 13 to match.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), Card::cornerRadius - 1, Card::cornerRadius - 1);
    }
}

}  // namespace harrowfen
