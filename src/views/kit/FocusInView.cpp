/*
 * One application-wide event filter sees every FocusIn. For any focus not given by a mouse click,
 * it scrolls each enclosing scroll area to show the control, once at once and once more after the
 * queued events have run.
 */
#include "views/kit/FocusInView.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

namespace harrowfen {

namespace {

// Every scroll area that holds `control` in its content shows it, inner ones first.
void reveal(QWidget* control) {
    for (QWidget* up = control->parentWidget(); up; up = up->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(up);
        // Only an area whose content widget holds the control is asked to scroll.
        if (area && area->widget() && area->widget()->isAncestorOf(control)) area->ensureWidgetVisible(control);
    }
}

class FocusWatch : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType()) return false;
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) return false;
        auto* control = static_cast<QWidget*>(watched);
        reveal(control);
        // QPointer guards against the control being deleted before the deferred call; a control
        // that has lost the focus meanwhile is left where it is.
        QTimer::singleShot(0, this, [control = QPointer<QWidget>(control)] {
            if (control && control->hasFocus()) reveal(control);
        });
        // Returning false lets the focus event go on to the control as usual.
        return false;
    }
};

}  // namespace

void keepFocusInView() {
    // The static QPointer clears itself if the filter is destroyed, so a later call installs a new
    // one. Parented to qApp, the filter lives as long as the application.
    static QPointer<FocusWatch> watch;
    if (watch || !qApp) return;
    watch = new FocusWatch(qApp);
    qApp->installEventFilter(watch);
}

}  // namespace harrowfen
