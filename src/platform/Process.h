#pragma once
// Running a command-line tool with a time limit: posix_spawn of an absolute
// path (no PATH search, no shell) in its own process group, standard input
// from /dev/null, standard output collected and standard error drained and
// discarded through poll, so neither pipe can fill up and stop the tool.

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace harrowfen::platform {

struct ProcessOptions {
    // Changes to the program's environment for this run only.
    std::vector<std::pair<std::string, std::string>> setEnvironment;
    std::vector<std::string> unsetEnvironment;
    // Time a tool gets to end after SIGTERM before its group gets SIGKILL.
    std::chrono::milliseconds terminateGrace{2000};
    // Asked while the tool runs (as often as its end is checked); true ends
    // the run as the time limit does.
    std::function<bool()> stopRequested;
};

struct ProcessRun {
    bool started = false;   // false: it could not be started; status is then -1
    int pid = 0;            // the tool's process id once started (reaped when the call returns)
    bool timedOut = false;  // the time limit passed while it ran
    bool stopped = false;   // ended early because stopRequested answered true
    // Exit code, or the number of the signal that ended it. A timed-out or
    // stopped run never reports 0: one that exits 0 after SIGTERM reports 15
    // (SIGTERM).
    int status = -1;
    std::string output;  // standard output as raw bytes, up to the end, the time limit or a stop
};

// Blocks until the tool has ended, or until `timeoutSeconds` after the launch
// (or a stop request) plus the time the tool takes to end on SIGTERM (at most
// the grace, then SIGKILL). Reading stops when the tool ends, also when a
// process it left behind keeps the output pipe open, and at the time limit.
// The tool's end (and a stop request) is noticed at most 20 ms late.
// Thread-safe; never throws.
ProcessRun runProcess(const std::string& executable, const std::vector<std::string>& arguments, double timeoutSeconds,
                      const ProcessOptions& options = {});

}  // namespace harrowfen::platform
