/*
 * Filters mouse and hide events from a list and its viewport, keeping a hold flag from a left
 * press to its release and calling back when the hold ends.
 */
#include "views/kit/PointerHold.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QMetaObject>
#include <QMouseEvent>

namespace harrowfen {

PointerHold::PointerHold(QAbstractItemView& list, std::function<void()> released)
    : QObject(&list), m_released(std::move(released)) {
    list.viewport()->installEventFilter(this);
    list.installEventFilter(this);
}

// Watches both the viewport, which gets the mouse events, and the list, which gets Hide; returning
// false leaves each event to the list.
bool PointerHold::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                m_held = true;
                // Counting presses lets a queued release tell whether another press came after it.
                ++m_presses;
            }
            break;
        case QEvent::MouseButtonRelease:
            // The hold ends only once the left button is up; a release of another button while it
            // is down keeps the hold.
            if (m_held && !(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
                // The list handles this release with its rows as they were.
                QMetaObject::invokeMethod(
                    this,
                    [this, press = m_presses] {
                        if (press == m_presses) end();  // not when a new press came first
                    },
                    Qt::QueuedConnection);
            break;
        case QEvent::MouseMove:
            // A move with the left button up means its release went elsewhere.
            if (m_held && !(static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton)) end();
            break;
        case QEvent::Leave:
            // Leave events carry no button state, so the application's current buttons are asked.
            if (m_held && !(QGuiApplication::mouseButtons() & Qt::LeftButton)) end();
            break;
        case QEvent::Hide:
            // Hidden (or going away): nothing to hold, and no one to tell.
            m_held = false;
            break;
        default:
            break;
    }
    return false;
}

// Ending twice does nothing, so the callback runs at most once per hold.
void PointerHold::end() {
    if (!m_held) return;
    m_held = false;
    if (m_released) m_released();
}

}  // namespace harrowfen
