/*
 * Draws text on at most maxLines lines, wrapped at word boundaries with the last line elided. Size
 * hints, height-for-width and painting all go through shownLines, so the height reported for a
 * width matches what is painted at that width. setText only stores the text and asks for new
 * geometry and a repaint.
 */
#include "views/ClampedText.h"

#include <QPainter>
#include <QTextLayout>
#include <cmath>

namespace harrowfen {

ClampedText::ClampedText(int maxLines, theme::TextRole role, theme::ColorRole color, QFont::Weight weight,
                         QWidget* parent)
    : QWidget(parent), m_maxLines(maxLines), m_color(color) {
    setFont(theme::font(role, weight));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedText::setText(const QString& text) {
    m_text = text;
    updateGeometry();
    update();
}

QStringList ClampedText::shownLines(int width) const {
    QStringList lines;
    // Empty text or a width of zero or less gives no lines, yet heightForWidth still reserves one
    // line.
    if (m_text.isEmpty() || width <= 0) return lines;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        // With maxLines 3, lines one and two come from the layout, and the third takes all the
        // text from its start onward, elided to the width.
        if (lines.size() == m_maxLines - 1) {
            // The last line allowed takes the rest of the text, cut to fit.
            const QString rest = m_text.mid(line.textStart());
            lines.append(fontMetrics().elidedText(rest, Qt::ElideRight, width));
            break;
        }
        // trimmed() removes the space the layout leaves at a word break.
        lines.append(m_text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int ClampedText::heightForWidth(int width) const {
    const auto count = std::max<qsizetype>(1, shownLines(width).size());
    return static_cast<int>(count) * fontMetrics().lineSpacing();
}

QSize ClampedText::sizeHint() const {
    // The extra pixel lets the text fit at its own advance without eliding. The width is capped at
    // 260: a 400-pixel text asks for 260 and the height of its lines wrapped at that width.
    const int natural = fontMetrics().horizontalAdvance(m_text) + 1;
    return {std::min(natural, 260), heightForWidth(std::min(natural, 260))};
}

QSize ClampedText::minimumSizeHint() const { return {20, fontMetrics().lineSpacing()}; }

void ClampedText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(theme::color(m_color));
    painter.setFont(font());
    const int step = fontMetrics().lineSpacing();
    int y = 0;
    for (const QString& line : shownLines(width())) {
        painter.drawText(QRect(0, y, width(), step), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, line);
        y += step;
    }
}

}  // namespace harrowfen
