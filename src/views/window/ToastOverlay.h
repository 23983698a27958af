#pragma once
// The store's toast message floating over the bottom of a pane: the Toast
// component, centred, sliding up from the bottom edge and fading in when a
// text arrives, and back down and out when it is cleared. A new text replaces
// the shown one in place. Its close button clears the store's toast; its
// ToastWait clears it after the wait.
//
// The overlay is a child of the pane it floats over and follows that pane's
// size (and the bar it keeps clear of); it takes no room in the pane's layout. Observation: the store's toast
// field, directly (one change is one text).

#include <QPointer>
#include <QWidget>
#include <optional>
#include <string>

#include "views/kit/Toast.h"
#include "views/window/ToastWait.h"

class QGraphicsOpacityEffect;
class QParallelAnimationGroup;

namespace harrowfen {

class AppState;

class ToastOverlay : public QWidget {
public:
    static constexpr int animationMs = 450;  // about a critically damped spring of response 0.5 s

    ToastOverlay(AppState& state, QWidget* pane, ToastWait::Timing timing = {});

    ToastWait& wait() { return *m_wait; }
    // The shown toast; null while there is none (also while one leaves).
    Toast* toast() const { return m_text ? m_toast.data() : nullptr; }
    QString shownText() const;
    // Off: texts come and go at once (screenshots).
    void setAnimated(bool animated) { m_animated = animated; }
    // A bar at the bottom of the pane (a screen's clean or quit bar) that the
    // toast rests above while the bar shows, so that it never covers the
    // bar's buttons; null: the pane's bottom edge.
    void keepClearOf(QWidget* bar);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    void place();
    QRect restingGeometry() const;
    int restingBottom() const;
    void animate(bool in);

    AppState& m_state;
    QWidget* m_pane;
    ToastWait* m_wait;
    QGraphicsOpacityEffect* m_opacity;
    QParallelAnimationGroup* m_animation;
    QPointer<Toast> m_toast;
    QPointer<QWidget> m_bar;
    std::optional<std::string> m_text;
    bool m_animated = true;
};

}  // namespace harrowfen
