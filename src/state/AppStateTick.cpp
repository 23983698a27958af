/*
 * Runs the periodic refresh: it reads the disk status (a fixed status in demo mode) and, when
 * alerts are on, asks AlertNotices for disk and memory notices, each limited per key by notify.
 */
#include <chrono>

#include "state/AlertNotices.h"
#include "state/AppState.h"

namespace harrowfen {

void AppState::tick() {
    if (m_deps.launch.demo) {
        setDisk(AlertNotices::demoDiskStatus());
        return;
    }
    readDisk();
    if (!alertsEnabled()) return;
    if (const auto notice = AlertNotices::forDisk(m_disk))
        notify(notice->key, notice->everySeconds, notice->title, notice->body);
    if (const auto notice = AlertNotices::forMemory(m_processes->stats()))
        notify(notice->key, notice->everySeconds, notice->title, notice->body);
}

void AppState::notify(const std::string& key, double everySeconds, const std::string& title, const std::string& body) {
    // Outside the app bundle no notice is sent and none is recorded, so no interval starts.
    if (!m_deps.runsFromBundle) return;
    const MonotonicTime now = m_deps.monotonic();
    if (const auto last = m_lastNotified.find(key); last != m_lastNotified.end()) {
        const std::chrono::duration<double> since = now - last->second;
        if (since.count() < everySeconds) return;
    }
    // Recorded before posting: a post the desktop drops still waits out its interval.
    m_lastNotified[key] = now;
    if (m_deps.notifier) m_deps.notifier->post(key, title, body);
}

}  // namespace harrowfen
