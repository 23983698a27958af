#include "views/kit/InspectorScroll.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>

namespace harrowfen {

InspectorScroll::InspectorScroll(QWidget* parent) : QScrollArea(parent) {
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);
}

QSize InspectorScroll::minimumSizeHint() const {
    const QSize scrolling = QScrollArea::minimumSizeHint();
    if (!widget()) return scrolling;
    // The content is taller than the column as a rule: its scroll bar takes a side.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    return {widget()->minimumSizeHint().width() + bar + 2 * frameWidth(), scrolling.height()};
}

bool InspectorScroll::viewportEvent(QEvent* event) {
    // The content's size hints changed: so may the area's least width.
    if (event->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::viewportEvent(event);
}

}  // namespace harrowfen
