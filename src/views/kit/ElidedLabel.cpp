/*
 * A label that draws its text on a fixed number of lines, or between m_lines and m_maxLines when a
 * maximum is set with height-for-width. With one line it elides the text, and can keep a set
 * number of leading and trailing characters whole. With more lines it wraps, and the last line
 * takes the rest of the text with an ellipsis. Changes to the text, elide mode, kept ends, width
 * or font update the tooltip, which shows the whole text only while it is cut.
 */
#include "views/kit/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

#include "views/kit/Text.h"

namespace harrowfen {

ElidedLabel::ElidedLabel(theme::TextRole role, theme::ColorRole color, QFont::Weight weight, int lines, QWidget* parent)
    : QWidget(parent), m_color(color), m_lines(std::max(1, lines)), m_maxLines(m_lines) {
    setFont(theme::font(role, weight));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
    // Setting the same text again does nothing, not even a repaint.
    if (text == m_text) return;
    m_text = text;
    // The size hint depends on the text's width, so the layout must ask for it again.
    updateGeometry();
    update();
    refreshToolTip();
}

void ElidedLabel::setElideMode(Qt::TextElideMode mode) {
    if (mode == m_elide) return;
    m_elide = mode;
    update();
    refreshToolTip();
}

void ElidedLabel::setKeptEnds(int head, int tail) {
    m_keptHead = std::max(0, head);
    m_keptTail = std::max(0, tail);
    update();
    refreshToolTip();
}

void ElidedLabel::setMaximumLines(int lines) {
    // The maximum is never below the fixed line count. Above it, the policy becomes Preferred with
    // height-for-width so layouts call heightForWidth; equal to it, the height is fixed again.
    m_maxLines = std::max(m_lines, lines);
    QSizePolicy policy = sizePolicy();
    policy.setVerticalPolicy(m_maxLines > m_lines ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    policy.setHeightForWidth(m_maxLines > m_lines);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

int ElidedLabel::lineHeight() const {
    const QFontMetrics metrics = fontMetrics();
    // Underscores and the like may reach below the font's descent.
    const int ink = metrics.ascent() + metrics.tightBoundingRect(QStringLiteral("_gjpqy")).bottom() + 1;
    return std::max(metrics.lineSpacing(), ink);
}

QString ElidedLabel::oneLine(int width) const {
    const QFontMetrics metrics = fontMetrics();
    const qsizetype kept = static_cast<qsizetype>(m_keptHead) + m_keptTail;
    // A plain elide is used when no ends are kept, when the kept ends cover the whole text, or
    // when the text fits. Otherwise, with head 3 and tail 4 on "abcdefghij", "abc" and "ghij" stay
    // whole and only "def" is elided into the room left.
    if (kept == 0 || kept >= m_text.size() || metrics.horizontalAdvance(m_text) <= width)
        return metrics.elidedText(m_text, m_elide, width);
    const QString head = m_text.left(m_keptHead);
    const QString tail = m_text.right(m_keptTail);
    const int room = width - metrics.horizontalAdvance(head) - metrics.horizontalAdvance(tail);
    const QString middle = m_text.mid(m_keptHead, m_text.size() - kept);
    // Too narrow even for the kept ends: cut the whole text as usual.
    if (room < metrics.horizontalAdvance(QStringLiteral("…"))) return metrics.elidedText(m_text, m_elide, width);
    return head + metrics.elidedText(middle, m_elide, room) + tail;
}

QStringList ElidedLabel::wrapped(int width, int lines) const {
    const QFontMetrics metrics = fontMetrics();
    QStringList shown;
    QTextLayout layout(m_text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        if (shown.size() == lines - 1) {
            // The last line takes the rest of the text, cut off at the end.
            shown << metrics.elidedText(m_text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        shown << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return shown;
}

int ElidedLabel::linesAt(int width) const {
    if (m_maxLines == m_lines) return m_lines;
    // Asking for one line more than the maximum tells "fits" from "overflows". With m_lines 1 and
    // max 3, text needing 5 lines yields 4, clamped to 3; text needing 2 lines gives 2.
    const auto needed = static_cast<int>(wrapped(width, m_maxLines + 1).size());
    return std::clamp(needed, m_lines, m_maxLines);
}

QStringList ElidedLabel::shownLines(int width) const {
    if (m_maxLines == 1) return {oneLine(width)};
    return wrapped(width, linesAt(width));
}

bool ElidedLabel::isCut() const {
    const QStringList lines = shownLines(width());
    // One line is cut when it differs from the text. Several lines are cut when the last ends with
    // "…" that the text itself does not end with.
    if (lines.size() == 1) return lines.front() != m_text;
    const QChar ellipsis(0x2026);
    return !lines.isEmpty() && lines.back().endsWith(ellipsis) && !m_text.endsWith(ellipsis);
}

void ElidedLabel::refreshToolTip() { setToolTip(isCut() ? plainToolTip(m_text) : QString()); }

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics = fontMetrics();
    // The width hint spreads the text's advance over the fixed lines; the height is one line
    // height per line.
    return {metrics.horizontalAdvance(m_text) / m_lines, lineHeight() * m_lines};
}

// A minimum width of 0 lets layouts shrink the label as far as they like; it elides instead of
// clipping.
QSize ElidedLabel::minimumSizeHint() const { return {0, lineHeight() * m_lines}; }

// The height follows the number of lines the text needs at this width, kept within the set range.
int ElidedLabel::heightForWidth(int width) const { return lineHeight() * linesAt(width); }

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(theme::textColor(m_color));
    const int lineHeight = this->lineHeight();
    // Line i's baseline sits at i × lineHeight + ascent. With lineHeight 18 and ascent 14, the
    // baselines are at 14, 32 and 50.
    const int baseline = fontMetrics().ascent();
    const QStringList lines = shownLines(width());
    for (int i = 0; i < lines.size(); ++i) painter.drawText(QPoint(0, i * lineHeight + baseline), lines[i]);
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refreshToolTip();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A font change alters every measurement, so the size hints and the cut state are worked out
    // again.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        refreshToolTip();
    }
}

}  // namespace harrowfen
