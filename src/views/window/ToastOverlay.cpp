/*
 * Shows the store's toast as a Toast child widget over the bottom of a pane, moving and fading it
 * with one parallel group: slide at index 0, fade at index 1. follow() mirrors AppState::toast
 * into m_text: a first text builds a Toast and animates it in, a changed text swaps the Toast in
 * place, and a cleared text animates out. The finished handler hides and deletes the toast only if
 * no new text came in meanwhile. place() recomputes the resting rectangle whenever the pane or the
 * kept-clear bar changes, redirecting a running slide instead of jumping.
 */
#include "views/window/ToastOverlay.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <algorithm>

#include "state/AppState.h"
#include "views/kit/Text.h"
#include "views/kit/Toast.h"

namespace harrowfen {

ToastOverlay::ToastOverlay(AppState& state, QWidget* pane, ToastWait::Timing timing)
    : QWidget(pane),
      m_state(state),
      m_pane(pane),
      m_wait(new ToastWait(state, std::move(timing), this)),
      m_opacity(new QGraphicsOpacityEffect(this)),
      m_animation(new QParallelAnimationGroup(this)) {
    setGraphicsEffect(m_opacity);
    // Both animations are owned by the group in this order; place() and animate() fetch them as
    // animationAt(0) and animationAt(1).
    auto* slide = new QPropertyAnimation(this, "pos", m_animation);
    auto* fade = new QPropertyAnimation(m_opacity, "opacity", m_animation);
    for (QPropertyAnimation* part : {slide, fade}) {
        part->setDuration(animationMs);
        part->setEasingCurve(QEasingCurve::OutCubic);
    }
    // The fade is on only while it runs: a resting toast draws directly,
    // without an offscreen copy of itself. No part of the toast may have an
    // effect of its own (Qt cannot paint one effect inside another).
    m_opacity->setEnabled(false);
    connect(m_animation, &QAbstractAnimation::finished, this, [this] {
        m_opacity->setEnabled(false);
        // A text that arrived during the slide out keeps the toast on screen.
        if (m_text) return;
        hide();
        // m_toast is a QPointer, so if the toast is already gone this deletes a null pointer and
        // does nothing.
        delete m_toast;
    });
    // The layout is owned by the overlay; follow() adds each new Toast to it.
    new QVBoxLayout(this);
    layout()->setContentsMargins(0, 0, 0, 0);
    hide();
    // Pane resizes reach eventFilter, which places the toast again.
    pane->installEventFilter(this);
    connect(&state, &AppState::toastChanged, this, &ToastOverlay::follow);
    // Picks up a toast the store already holds when the overlay is built.
    follow();
}

QString ToastOverlay::shownText() const { return m_text ? qText(*m_text) : QString(); }

void ToastOverlay::follow() {
    const std::optional<std::string>& text = m_state.toast();
    // Same text, or still no text: nothing to do.
    if (text == m_text) return;
    const bool arriving = !m_text;
    m_text = text;
    if (!text) {
        animate(false);
        return;
    }
    // A replaced toast is swapped without animating in again, since arriving is false.
    delete m_toast;
    // The close button only clears the store; the resulting toastChanged comes back here and
    // animates the toast out.
    m_toast = new Toast(qText(*text), [this] { m_state.setToast(std::nullopt); });
    layout()->addWidget(m_toast);
    place();
    show();
    raise();
    if (arriving) animate(true);
}

void ToastOverlay::keepClearOf(QWidget* bar) {
    // Re-registering the same bar is skipped, so its event filter is never installed twice.
    if (m_bar == bar) return;
    if (m_bar) m_bar->removeEventFilter(this);
    m_bar = bar;
    if (bar) bar->installEventFilter(this);
    place();
}

int ToastOverlay::restingBottom() const {
    // Without a bar, with the bar hidden, or with the bar outside the pane, the toast rests on the
    // pane's bottom edge.
    if (!m_bar || !m_bar->isVisible() || !m_pane->isAncestorOf(m_bar)) return m_pane->height();
    // The bar's top edge in pane coordinates, held inside the pane: a bar top at y = -5 gives 0.
    return std::clamp(m_bar->mapTo(m_pane, QPoint(0, 0)).y(), 0, m_pane->height());
}

QRect ToastOverlay::restingGeometry() const {
    // As wide as the card and its margin, so that the pane around stays usable.
    const int width = std::min(m_pane->width(), Toast::maxCardWidth + 2 * Toast::margin);
    // heightForWidth gives a wrapped text its full height at this width; with no toast the height
    // is 0.
    const int height = m_toast ? m_toast->heightForWidth(width) : 0;
    // Centred horizontally, with its bottom edge on the resting bottom.
    return {(m_pane->width() - width) / 2, restingBottom() - height, width, height};
}

void ToastOverlay::place() {
    // Only an arriving or replaced toast is redirected; a leaving one keeps sliding below the
    // pane.
    if (m_animation->state() == QAbstractAnimation::Running && m_text) {
        // Keep sliding towards the new resting place.
        auto* slide = static_cast<QPropertyAnimation*>(m_animation->animationAt(0));
        slide->setEndValue(restingGeometry().topLeft());
        resize(restingGeometry().size());
        return;
    }
    // With no text there is nothing to place.
    if (!m_text) return;
    setGeometry(restingGeometry());
}

void ToastOverlay::animate(bool in) {
    // Stopping first makes a reversal start from the current position and opacity, so clearing
    // mid-arrival slides out from where the toast is.
    m_animation->stop();
    const QRect rest = restingGeometry();
    // The same x with the top at the pane's height puts the toast just below the pane's bottom
    // edge.
    const QPoint below(rest.left(), m_pane->height());
    // Unanimated, the end state is set at once: at rest for in, hidden and deleted for out.
    if (!m_animated) {
        m_opacity->setEnabled(false);
        if (in) {
            setGeometry(rest);
        } else {
            hide();
            delete m_toast;
        }
        return;
    }
    auto* slide = static_cast<QPropertyAnimation*>(m_animation->animationAt(0));
    auto* fade = static_cast<QPropertyAnimation*>(m_animation->animationAt(1));
    slide->setStartValue(in ? below : pos());
    slide->setEndValue(in ? rest.topLeft() : below);
    // The fade out starts from the current opacity, so interrupting an arrival never jumps to full
    // opacity.
    fade->setStartValue(in ? 0.0 : m_opacity->opacity());
    fade->setEndValue(in ? 1.0 : 0.0);
    // The effect is on only while the group runs; the finished handler turns it off again.
    m_opacity->setEnabled(true);
    m_animation->start();
}

bool ToastOverlay::eventFilter(QObject* watched, QEvent* event) {
    // A pane resize replaces the toast; the event still goes on to the pane.
    if (watched == m_pane && event->type() == QEvent::Resize) place();
    // The QPointer turns null if the bar is destroyed, so a deleted bar is never compared against.
    if (m_bar && watched == m_bar.data()) {
        switch (event->type()) {
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::Move:
            case QEvent::Resize:
                place();
                break;
            default:
                break;
        }
    }
    // Events are observed only and never filtered out.
    return QWidget::eventFilter(watched, event);
}

}  // namespace harrowfen
