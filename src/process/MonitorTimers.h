#pragma once
// The clock of the process monitor: its repeating refresh timer and the
// delayed refresh after a quit. Both are bound to an owner object: once the
// owner is destroyed, a tick or a delayed call does nothing. Main thread only.

#include <functional>

class QObject;

namespace harrowfen {

class MonitorTimers {
public:
    virtual ~MonitorTimers() = default;
    virtual void startRepeating(QObject* owner, double seconds, std::function<void()> tick) = 0;
    virtual void callOnce(QObject* owner, double seconds, std::function<void()> call) = 0;
};

// Qt timers on the owner's thread.
class QtMonitorTimers final : public MonitorTimers {
public:
    void startRepeating(QObject* owner, double seconds, std::function<void()> tick) override;
    void callOnce(QObject* owner, double seconds, std::function<void()> call) override;
};

}  // namespace harrowfen
