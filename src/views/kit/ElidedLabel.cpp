#include "views/kit/ElidedLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace harrowfen {

ElidedLabel::ElidedLabel(theme::TextRole role, theme::ColorRole color, QFont::Weight weight, int lines, QWidget* parent)
    : QWidget(parent), m_color(color), m_lines(std::max(1, lines)) {
    setFont(theme::font(role, weight));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    updateGeometry();
    update();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode) {
    if (mode == m_elide) return;
    m_elide = mode;
    update();
}

QStringList ElidedLabel::shownLines(int width) const {
    const QFontMetrics metrics = fontMetrics();
    if (m_lines == 1) return {metrics.elidedText(m_text, m_elide, width)};
    QStringList lines;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (lines.size() == m_lines - 1) {
            // The last line takes the rest of the text, cut off at the end.
            lines << metrics.elidedText(m_text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(m_text) / m_lines, metrics.lineSpacing() * m_lines};
}

QSize ElidedLabel::minimumSizeHint() const { return {0, fontMetrics().lineSpacing() * m_lines}; }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(theme::textColor(m_color));
    const int lineHeight = fontMetrics().lineSpacing();
    const QStringList lines = shownLines(width());
    for (int i = 0; i < lines.size(); ++i) {
        painter.drawText(QRect(0, i * lineHeight, width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, lines[i]);
    }
}

}  // namespace harrowfen
