#pragma once
// How long a toast message stays: every text gets its own full wait from the
// moment it is shown (a text that replaces another too), after which the
// store's toast is cleared, but only if it still holds that text. A wait ends
// early when the toast leaves the screen (closed by the user, or the window
// went away), with the same rule. Assigning the same text again does not
// restart the wait.
//
// The wait is measured on a clock that keeps counting while the machine
// sleeps; the timer re-reads it at least every `recheck`, so a wait that ran
// out during sleep ends soon after waking. Main thread only.

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace harrowfen {

class AppState;

class ToastWait : public QObject {
public:
    using Clock = std::function<std::chrono::nanoseconds()>;
    struct Timing {
        std::chrono::milliseconds wait{9000};
        Clock clock;  // none: the boot-time clock
    };
    static constexpr std::chrono::milliseconds recheck{1000};

    ToastWait(AppState& state, Timing timing, QObject* parent = nullptr);

    // Whether the toast can be seen. Coming on screen starts a wait for the
    // current text; leaving ends the running wait early.
    void setOnScreen(bool onScreen);
    bool onScreen() const { return m_onScreen; }
    // The text the running wait belongs to; none when no wait runs.
    const std::optional<std::string>& waitingFor() const { return m_text; }
    // Re-reads the clock and ends the wait when it is due (the timer's step).
    void check();

private:
    void follow();
    void start(const std::string& text);
    void arm();
    void end();

    AppState& m_state;
    Timing m_timing;
    QTimer m_timer;
    bool m_onScreen = false;
    std::optional<std::string> m_text;
    std::chrono::nanoseconds m_deadline{0};
};

}  // namespace harrowfen
