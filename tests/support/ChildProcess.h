#pragma once
// A "sleep" child that a test starts and may signal: the only kind of process
// tests signal. The destructor kills and reaps it if the test did not.

#include <sys/types.h>

#include <optional>

namespace harrowfen::testing {

class SleepingChild {
public:
    // `program` (a copy of sleep, or sleep itself) with the argument 300; pid() <= 0 when it could not start.
    explicit SleepingChild(const char* program = "/bin/sleep");
    ~SleepingChild();
    SleepingChild(const SleepingChild&) = delete;
    SleepingChild& operator=(const SleepingChild&) = delete;

    pid_t pid() const { return m_pid; }
    // Waits for the child to end and returns its wait status (blocking).
    int reap();
    // True while the child has not ended (non-blocking).
    bool running();

private:
    pid_t m_pid = -1;
    bool m_reaped = false;
};

}  // namespace harrowfen::testing
