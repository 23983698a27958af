#pragma once
// A "sleep" child that a test starts and may signal: the only kind of process
// tests signal. The destructor kills and reaps it if the test did not.

#include <sys/types.h>

#include <optional>
#include <string>

namespace harrowfen::testing {

class SleepingChild {
public:
    // `program` (a copy of sleep, or sleep itself) with the argument 300; pid() <= 0 when it could not start.
    // Returns once it sleeps (within 30 s), its program in place.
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

// A shell child that executes another program when the test says so:
// `shell -c script name`, with the script also in the environment as $S and
// standard input a pipe the test writes lines to (so `read line; exec "$0"
// 300` with the name /bin/sleep becomes sleep on the first line). With
// `noRandomize` it runs with address-space randomisation off, as `setarch
// -R` runs a program, which an execve keeps: programs then lie at fixed
// addresses. A test signals only such children of its own; the destructor
// kills and reaps it.
class ExecutingChild {
public:
    ExecutingChild(const std::string& shell, const std::string& script, const std::string& name,
                   bool noRandomize = false);
    ~ExecutingChild();
    ExecutingChild(const ExecutingChild&) = delete;
    ExecutingChild& operator=(const ExecutingChild&) = delete;

    pid_t pid() const { return m_pid; }
    // Writes one line to its standard input.
    bool sendLine();
    // Waits up to 30 s until it runs the file at `path` (the same device and
    // inode) and sleeps there, waiting for its input or its time.
    bool waitUntilRunning(const std::string& path) const;
    // True while it has not ended (non-blocking).
    bool running();

private:
    pid_t m_pid = -1;
    int m_input = -1;
    bool m_reaped = false;
};

}  // namespace harrowfen::testing
