/*
 * Implements the monitor's timers with Qt; the owner is both timer parent and connection context,
 * so destroying it ends ticks and drops pending calls.
 */
#include "process/MonitorTimers.h"

#include <QObject>
#include <QTimer>

#include <cmath>

namespace harrowfen {

namespace {
// Rounds to the nearest millisecond: 0.25 s gives 250, 1.0004 s gives 1000.
int milliseconds(double seconds) { return static_cast<int>(std::lround(seconds * 1000.0)); }
}  // namespace

void QtMonitorTimers::startRepeating(QObject* owner, double seconds, std::function<void()> tick) {
    // Parented to the owner: it stops when the owner goes.
    auto* timer = new QTimer(owner);
    timer->setInterval(milliseconds(seconds));
    QObject::connect(timer, &QTimer::timeout, owner, [tick = std::move(tick)] { tick(); });
    timer->start();
}

void QtMonitorTimers::callOnce(QObject* owner, double seconds, std::function<void()> call) {
    QTimer::singleShot(milliseconds(seconds), owner, [call = std::move(call)] { call(); });
}

}  // namespace harrowfen
