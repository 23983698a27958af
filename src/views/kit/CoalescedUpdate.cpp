#include "views/kit/CoalescedUpdate.h"

#include "views/kit/LookChanges.h"

namespace harrowfen {

CoalescedUpdate::CoalescedUpdate(QObject* owner, std::function<void()> work) : QObject(owner), m_work(std::move(work)) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &CoalescedUpdate::run);
    // Views cache colours worked out in their work (rings, bars, tints): a
    // change of the look runs it again.
    connect(&theme::LookChanges::instance(), &theme::LookChanges::lookChanged, this, &CoalescedUpdate::schedule);
}

void CoalescedUpdate::schedule() {
    if (!m_timer.isActive()) m_timer.start();
}

void CoalescedUpdate::flush() {
    if (!m_timer.isActive()) return;
    m_timer.stop();
    run();
}

void CoalescedUpdate::run() {
    ++m_runs;
    if (m_work) m_work();
}

}  // namespace harrowfen
