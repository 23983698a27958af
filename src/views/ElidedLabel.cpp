/*
 * A one-line label that elides its text at the right to its current width at each paint. Its hint
 * asks for the full text width, but its minimum width is zero.
 */
#include "views/ElidedLabel.h"

#include <QFontMetrics>
#include <QPainter>

namespace harrowfen {

ElidedLabel::ElidedLabel(theme::TextRole role, theme::ColorRole color, QFont::Weight weight, QWidget* parent)
    : QWidget(parent), m_color(color) {
    setFont(theme::font(role, weight));
    // The fixed vertical policy keeps the label one font height tall.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
    // Equal text returns early and skips a geometry pass.
    if (text == m_text) return;
    m_text = text;
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const { return fontMetrics().elidedText(m_text, Qt::ElideRight, width()); }

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

QSize ElidedLabel::minimumSizeHint() const { return {0, fontMetrics().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(theme::color(m_color));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}

}  // namespace harrowfen
