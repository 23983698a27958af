#include "state/MainQueue.h"

#include <QMetaObject>

namespace harrowfen {

void MainQueue::post(std::function<void()> job) {
    try {
        std::lock_guard lock(m_mutex);
        if (!m_receiver) return;
        QMetaObject::invokeMethod(m_receiver, std::move(job), Qt::QueuedConnection);
    } catch (...) {
        // Out of memory while queuing: the job is lost, the caller goes on.
    }
}

void MainQueue::detach() {
    std::lock_guard lock(m_mutex);
    m_receiver = nullptr;
}

}  // namespace harrowfen
