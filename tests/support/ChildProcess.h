#pragma once
// A "sleep" child that a test starts and may signal, and a shell child that
// executes another program when the test says so: the only kinds of process
// tests signal. The destructors kill and reap them if the test did not.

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
