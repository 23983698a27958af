/*
 * WrappingText is a read-only, frameless QTextEdit whose height is measured from its own document
 * at a given width. FactRow lays out a fixed-width label and such a value itself, through
 * ReflowRow's place(). heightForWidth, the size hints and place all use the same sideBySideAt
 * test, so the height the layout is told always matches the geometry the parts get.
 */
#include "views/kit/FactRow.h"

#include <QLabel>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "views/kit/Text.h"
#include "views/kit/Theme.h"

namespace harrowfen {

WrappingText::WrappingText(const QString& text, theme::TextRole role, theme::ColorRole color, QWidget* parent)
    : QTextEdit(parent) {
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // With no document margin the measured height is the lines alone, so it matches what
    // heightForWidth reports.
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setFont(theme::font(role));
    theme::keepStyled(this, "value", [this, color] {
        QPalette p = palette();
        p.setColor(QPalette::Text, theme::textColor(color));
        setPalette(p);
    });
    // Selectable with the mouse (and copied from there), but no stop for Tab.
    setFocusPolicy(Qt::ClickFocus);
    setPlainText(text);
    // Expanding lets the value take all the width the row gives it; the height-for-width flag
    // makes layouts ask heightForWidth for its height.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // A new text may need another number of lines: the layout around asks
    // again (a text edit does not say so by itself).
    connect(document(), &QTextDocument::contentsChanged, this, [this] { updateGeometry(); });
}

int WrappingText::heightForWidth(int width) const {
    // Measures on a clone so that setting a text width does not disturb the live document's
    // layout; the clone is deleted before returning.
    QTextDocument* measure = document()->clone();
    measure->setTextWidth(width);
    const int height = static_cast<int>(std::ceil(measure->size().height()));
    delete measure;
    return height;
}

// Before the first layout width() is 0, so the height is then measured at the nominal 160 wide.
QSize WrappingText::sizeHint() const { return {160, heightForWidth(width() > 0 ? width() : 160)}; }

// One line of the font at 40 wide is all the value demands, so it never forces its column wider.
QSize WrappingText::minimumSizeHint() const { return {40, fontMetrics().height()}; }

void WrappingText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    // Only when the new width changes the wrapped height does the surrounding layout need to ask
    // again; this avoids a relayout on every resize.
    const int wanted = heightForWidth(width());
    if (wanted != height()) updateGeometry();
}

FactRow::FactRow(const QString& label, const QString& value, QWidget* parent)
    : ReflowRow(parent),
      m_label(new QLabel(label, this)),
      m_value(new WrappingText(value, theme::TextRole::caption, theme::ColorRole::primary, this)) {
    theme::styleLabel(m_label, theme::TextRole::caption, theme::ColorRole::secondary);
    m_label->setFixedWidth(labelWidth);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Found by tests through the label: "label", and the value "meta:" + label.
    m_label->setObjectName(QStringLiteral("label"));
    m_value->setObjectName(QStringLiteral("meta:") + label);
    m_value->setAccessibleName(label);
}

void FactRow::setValue(const QString& value) {
    if (value != m_value->toPlainText()) m_value->setPlainText(value);
}

// Beside the label the value needs 80 for the label, 8 of spacing and a readable width in its own
// font; any narrower and it stacks.
bool FactRow::sideBySideAt(int width) const { return width >= labelWidth + spacing + readableWidth(m_value->font()); }

int FactRow::heightForWidth(int width) const {
    const int label = m_label->sizeHint().height();
    // Side by side, the height is the taller of the label and the value wrapped in the rest: at
    // width 300 the value is measured at 212. Stacked, it is the label's height plus the value's
    // height at the full width.
    if (sideBySideAt(width)) return std::max(label, m_value->heightForWidth(width - labelWidth - spacing));
    return label + m_value->heightForWidth(width);
}

QSize FactRow::sizeHint() const {
    // Preferred width is the label, the spacing and the value's preferred width of 160, which is
    // 248.
    const int width = labelWidth + spacing + m_value->sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize FactRow::minimumSizeHint() const {
    // The least width is the wider of the label's 80 and the value's 40 minimum, which is 80; at
    // that width the value normally stacks below.
    const int width = std::max(labelWidth, m_value->minimumSizeHint().width());
    return {width, heightForWidth(width)};
}

void FactRow::place() {
    const int w = width();
    const int label = m_label->sizeHint().height();
    // The label keeps the top-left corner in both arrangements. The value goes either at x 88 in
    // the remaining width, or at y equal to the label's height across the whole row, each exactly
    // as tall as its wrapped lines.
    m_label->setGeometry(0, 0, labelWidth, label);
    if (sideBySideAt(w)) {
        const int valueWidth = w - labelWidth - spacing;
        m_value->setGeometry(labelWidth + spacing, 0, valueWidth, m_value->heightForWidth(valueWidth));
    } else {
        m_value->setGeometry(0, label, w, m_value->heightForWidth(w));
    }
}

}  // namespace harrowfen
