/*
 * Finds a focusable namesake of the focused widget below `to`, taking the first one that shows
 * with `to`, is enabled and accepts focus. It reports success by whether the focus actually landed
 * there.
 */
#include "views/kit/FocusCarry.h"

#include <QApplication>
#include <QWidget>

namespace harrowfen {

bool carryFocus(const QWidget* from, QWidget* to) {
    QWidget* focused = QApplication::focusWidget();
    // No focus, or focus outside `from`, needs no carrying.
    if (!from || !focused || (focused != from && !from->isAncestorOf(focused))) return true;
    // An unnamed control can have no namesake.
    if (!to || focused->objectName().isEmpty()) return false;
    for (QWidget* candidate : to->findChildren<QWidget*>(focused->objectName())) {
        if (!candidate->isVisibleTo(to) || !candidate->isEnabled() || candidate->focusPolicy() == Qt::NoFocus) continue;
        candidate->setFocus(Qt::OtherFocusReason);
        // Only the first eligible candidate is tried; the result is whether it really holds the
        // focus now.
        return candidate->hasFocus();
    }
    return false;
}

}  // namespace harrowfen
