#pragma once
// A "sleep" child that a test starts and may signal: the only kind of process
// tests signal. The destructor kills and reaps it if the test did not.

#include <sys/types.h>

#include <string>
#include <vector>

namespace harrowfen::testing {

class SleepingChild {
public:
    // `program` (a copy of sleep, or sleep itself) with the argument 300,
    // returned once the kernel shows it asleep in that program (see
    // awaitAsleep); pid() <= 0 when it could not start or never showed so.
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

// Waits, up to 30 s, until the kernel shows the process `pid` with the
// command line `argv` and asleep (state S); false when it never does. A
// process that posix_spawn or an exec has just given a new program is not
// yet all there: its command line can read empty, and its name, program
// image and memory can still be those of the program it replaced. Asleep in
// its new program, it has them all.
bool awaitAsleep(pid_t pid, const std::vector<std::string>& argv);

}  // namespace harrowfen::testing
