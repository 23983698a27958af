#include "views/kit/FactRow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocument>
#include <cmath>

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
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrappingText::heightForWidth(int width) const {
    QTextDocument* measure = document()->clone();
    measure->setTextWidth(width);
    const int height = static_cast<int>(std::ceil(measure->size().height()));
    delete measure;
    return height;
}

QSize WrappingText::sizeHint() const { return {160, heightForWidth(width() > 0 ? width() : 160)}; }

QSize WrappingText::minimumSizeHint() const { return {40, fontMetrics().height()}; }

void WrappingText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    const int wanted = heightForWidth(width());
    if (wanted != height()) updateGeometry();
}

FactRow::FactRow(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(label)), m_value(new WrappingText(value)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    theme::styleLabel(m_label, theme::TextRole::caption, theme::ColorRole::secondary);
    m_label->setFixedWidth(labelWidth);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Found by tests through the label: "label", and the value "meta:" + label.
    m_label->setObjectName(QStringLiteral("label"));
    m_value->setObjectName(QStringLiteral("meta:") + label);
    m_value->setAccessibleName(label);
    row->addWidget(m_label, 0, Qt::AlignTop);
    row->addWidget(m_value, 1);
}

void FactRow::setValue(const QString& value) {
    if (value != m_value->toPlainText()) m_value->setPlainText(value);
}

}  // namespace harrowfen
