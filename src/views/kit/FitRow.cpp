#include "views/kit/FitRow.h"

#include <QEvent>

namespace harrowfen {

FitRow::FitRow(QWidget* leading, QWidget* trailing, int spacing, QWidget* parent)
    : QWidget(parent), m_leading(leading), m_trailing(trailing), m_spacing(spacing) {
    leading->setParent(this);
    trailing->setParent(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int FitRow::sideBySideWidth() const {
    return m_leading->sizeHint().width() + m_spacing + m_trailing->sizeHint().width();
}

int FitRow::heightForWidth(int width) const {
    const int leading = m_leading->sizeHint().height();
    const int trailing = m_trailing->sizeHint().height();
    return width >= sideBySideWidth() ? std::max(leading, trailing) : leading + m_spacing + trailing;
}

QSize FitRow::sizeHint() const { return {sideBySideWidth(), heightForWidth(sideBySideWidth())}; }

QSize FitRow::minimumSizeHint() const {
    const int width = std::max(m_leading->minimumSizeHint().width(), m_trailing->minimumSizeHint().width());
    return {width, heightForWidth(width)};
}

void FitRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

bool FitRow::event(QEvent* event) {
    // A part whose size hint changed (new text) asks its parent, this row.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void FitRow::place() {
    const QSize leading = m_leading->sizeHint();
    const QSize trailing = m_trailing->sizeHint();
    const int w = width();
    if (w >= sideBySideWidth()) {
        const int h = std::max(leading.height(), trailing.height());
        m_leading->setGeometry(0, (h - leading.height()) / 2, std::min(w, leading.width()), leading.height());
        m_trailing->setGeometry(w - trailing.width(), (h - trailing.height()) / 2, trailing.width(), trailing.height());
    } else {
        m_leading->setGeometry(0, 0, std::min(w, leading.width()), leading.height());
        const int tw = std::min(w, trailing.width());
        m_trailing->setGeometry(w - tw, leading.height() + m_spacing, tw, trailing.height());
    }
}

}  // namespace harrowfen
