#include "views/kit/ReflowRow.h"

#include <QEvent>

namespace harrowfen {

void ReflowRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

bool ReflowRow::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::LayoutRequest:
            updateGeometry();
            place();
            break;
        case QEvent::Show:
            // A part's new text while the row was hidden (a column showing its
            // empty state) reached no one: Qt tells only a visible row. The
            // row asks for its height anew and places its parts.
            updateGeometry();
            place();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

}  // namespace harrowfen
