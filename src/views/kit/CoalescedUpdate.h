#pragma once
// How a view observes the store: connect the change signals of the fields it
// reads to `schedule()`; the work (rebuild texts, update a model, repaint)
// then runs once on the next turn of the event loop, however many signals
// arrived in between. A burst of 10,000 selection changes costs one update.
//
//     m_refresh.watch(&state, &AppState::selectionChanged);
//     m_refresh.watch(&state, &AppState::itemsChanged);

#include <QObject>
#include <QTimer>
#include <functional>

namespace harrowfen {

class CoalescedUpdate : public QObject {
public:
    CoalescedUpdate(QObject* owner, std::function<void()> work);

    // Runs the work once, soon; further calls before it runs change nothing.
    void schedule();
    // Runs pending work now (tests, and owners about to be drawn).
    void flush();
    bool pending() const { return m_timer.isActive(); }
    // How often the work has run.
    int runs() const { return m_runs; }

    template <class Sender, class Signal>
    void watch(const Sender* sender, Signal signal) {
        connect(sender, signal, this, &CoalescedUpdate::schedule);
    }

private:
    void run();

    QTimer m_timer;
    std::function<void()> m_work;
    int m_runs = 0;
};

}  // namespace harrowfen
