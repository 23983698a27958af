/*
 * Clears the store's toast after a wait, counting only while the overlay is on screen. follow()
 * starts a new deadline whenever the toast text changes. arm() sets a single-shot timer for the
 * time left, capped at recheck, and check() re-arms until the clock reaches the deadline, so a
 * long wait is covered by several short timer runs measured on the clock. end() clears the store's
 * toast only if it still holds the text this wait was started for.
 */
#include "views/window/ToastWait.h"

#include <algorithm>
#include <utility>

#include "platform/BootClock.h"
#include "state/AppState.h"

namespace harrowfen {

ToastWait::ToastWait(AppState& state, Timing timing, QObject* parent)
    : QObject(parent), m_state(state), m_timing(std::move(timing)) {
    // Without a given clock, the wait is measured on the platform's boot time.
    if (!m_timing.clock) m_timing.clock = platform::bootTime;
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ToastWait::check);
    connect(&state, &AppState::toastChanged, this, &ToastWait::follow);
}

void ToastWait::setOnScreen(bool onScreen) {
    if (onScreen == m_onScreen) return;
    m_onScreen = onScreen;
    // Going off screen ends the wait at once, which clears the toast it was counting for.
    if (onScreen)
        follow();
    else
        end();
}

void ToastWait::follow() {
    if (!m_onScreen) return;
    const std::optional<std::string>& toast = m_state.toast();
    if (!toast) {
        // Closed or cleared: the wait ends; there is nothing left for it to clear.
        m_timer.stop();
        m_text.reset();
    } else if (toast != m_text) {
        start(*toast);
    }
}

void ToastWait::start(const std::string& text) {
    m_text = text;
    // The deadline is the current clock plus the wait, held in nanoseconds.
    m_deadline = m_timing.clock() + std::chrono::duration_cast<std::chrono::nanoseconds>(m_timing.wait);
    arm();
}

void ToastWait::arm() {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - m_timing.clock());
    // Rounding up keeps the timer from firing a fraction of a millisecond early; a deadline
    // already passed gives 0 and fires at once.
    m_timer.start(std::clamp(left, std::chrono::milliseconds(0), recheck));
}

void ToastWait::check() {
    // A timeout after the wait was reset has nothing to do.
    if (!m_text) return;
    if (m_timing.clock() >= m_deadline)
        end();
    else
        arm();
}

void ToastWait::end() {
    m_timer.stop();
    const std::optional<std::string> text = std::exchange(m_text, std::nullopt);
    // A toast replaced in the meantime is left for its own wait.
    if (text && m_state.toast() == text) m_state.setToast(std::nullopt);
}

}  // namespace harrowfen
