/*
 * Checks Shell::run against small /bin/sh scripts written into a temporary folder. Each run takes
 * the tool's path, its arguments, a time limit in seconds, optional environment changes, a
 * terminate grace and a stop callback. The tests then read the Result's status, output, pid,
 * timedOut and stopped fields. The helpers build and mark those scripts, time each run on the
 * steady clock, and kill any background process a script left running.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>

#include "model/Util.h"
#include "support/TempFolder.h"

using namespace harrowfen;
using harrowfen::testing::TempFolder;
using Clock = std::chrono::steady_clock;

namespace {

// Writes an executable shell script and returns its path.
std::string tool(const TempFolder& dir, const std::string& name, const std::string& body) {
    // The shebang makes the file run under /bin/sh once chmod marks it executable, and the
    // trailing newline ends the script's last command.
    std::string path = dir.writeFile(name, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

// Uses the steady clock, so changes to the wall clock during a run cannot bend the measured
// durations.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Ends a process a fake tool left behind (its pid written to `pidFile`).
void killLeftover(const std::string& pidFile) {
    std::ifstream in(pidFile);
    pid_t pid = 0;
    // Requiring pid > 1 skips an unreadable or empty file, where pid stays 0 and kill(0) would
    // signal the test's own process group, and it also never targets pid 1.
    if (in >> pid && pid > 1) ::kill(pid, SIGKILL);
}

}  // namespace

TEST(Shell, ExitStatusAndOutput) {
    TempFolder dir;
    struct Case {
        std::string name, body;
        int status;
        std::string output;
    };
    // For a normal exit the status is the exit code, and for a tool ended by a signal it is the
    // signal number. "stdin-is-null" ends at once only because the tool's standard input is at end
    // of file, or cat would wait for input until the limit.
    const Case cases[] = {
        {"prints-a", "printf a", 0, "a"},
        {"exit3", "echo partial; exit 3", 3, "partial\n"},
        {"bad-utf8", "printf 'x\\377y\\303'", 0, "x\xEF\xBF\xBDy\xEF\xBF\xBD"},
        {"stdin-is-null", "cat", 0, ""},
        // More than a pipe holds on standard error still runs to its end.
        {"floods-stderr", "head -c 1048576 /dev/zero >&2; printf done", 0, "done"},
        {"big-stdout", "head -c 300000 /dev/zero | tr '\\0' x", 0, std::string(300000, 'x')},
        {"killed", "kill -KILL $$", SIGKILL, ""},
    };
    for (const Case& c : cases) {
        // The 10 s limit is far above what any case needs, so timedOut must stay false for each
        // one.
        Shell::Result result = Shell::run(tool(dir, c.name, c.body), {}, 10);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_EQ(result.output, c.output) << c.name;
        EXPECT_FALSE(result.timedOut) << c.name;
    }
}

TEST(Shell, ToolsThatCannotStartReportMinusOne) {
    TempFolder dir;
    std::string notExecutable = dir.writeFile("plain", "#!/bin/sh\necho hi\n");
    // Expected to fail: a missing file, a file without the execute bit, a bare name that is not
    // looked up on PATH, an empty path and a folder.
    for (const std::string& path : {dir / "missing", notExecutable, std::string("sh"), std::string(""), dir.path()}) {
        Shell::Result result = Shell::run(path, {}, 5);
        EXPECT_EQ(result.status, -1) << path;
        EXPECT_EQ(result.output, "") << path;
    }
}

TEST(Shell, ArgumentsAreNotInterpretedAndTheEnvironmentCanBeChanged) {
    TempFolder dir;
    std::string echoArgs = tool(dir, "args", "for a in \"$@\"; do printf '[%s]' \"$a\"; done");
    // Each argument arrives as one unchanged word, with no expansion of spaces, "$HOME", ";" or
    // the empty string.
    EXPECT_EQ(Shell::run(echoArgs, {"a b", "$HOME", ";rm -rf x", ""}, 5).output, "[a b][$HOME][;rm -rf x][]");

    // The form ${HARROWFEN_B-unset} prints "unset" only when the variable is absent, which tells
    // unset apart from set-but-empty.
    std::string env = tool(dir, "env", "printf '%s|%s|%s' \"$HARROWFEN_A\" \"${HARROWFEN_B-unset}\" \"$LC_ALL\"");
    harrowfen::testing::ScopedEnv a("HARROWFEN_A", "inherited");
    harrowfen::testing::ScopedEnv b("HARROWFEN_B", "present");
    // Only 18 characters are compared, "inherited|" (10) plus "present|" (8), because LC_ALL here
    // comes from the test's own environment.
    EXPECT_EQ(Shell::run(env, {}, 5).output.substr(0, 18), "inherited|present|");
    Shell::Environment changes;
    changes.set = {{"LC_ALL", "C"}, {"HARROWFEN_A", "set"}};
    changes.unset = {"HARROWFEN_B"};
    // Set entries override inherited values and unset removes one, so B falls back to "unset".
    EXPECT_EQ(Shell::run(env, {}, 5, changes).output, "set|unset|C");
}

TEST(Shell, TheResultNamesTheToolsProcess) {
    TempFolder dir;
    const Shell::Result result = Shell::run(tool(dir, "self", "printf %s $$"), {}, 5);
    // $$ is the shell's own pid, so result.pid names the tool itself.
    EXPECT_EQ(result.output, std::to_string(result.pid));
    // A tool that never started reports pid 0.
    EXPECT_EQ(Shell::run(dir / "missing", {}, 5).pid, 0);
}

TEST(Shell, ATimedOutToolIsTerminatedAndNeverReportsZero) {
    TempFolder dir;
    auto start = Clock::now();
    Shell::Result result = Shell::run(tool(dir, "sleeper", "printf early; sleep 30"), {}, 0.3);
    EXPECT_LT(secondsSince(start), 2.0);
    // The lower bound shows that the run was not cut short before its 0.3 s limit.
    EXPECT_GE(secondsSince(start), 0.3);
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.status, SIGTERM);
    EXPECT_EQ(result.output, "early");  // what came before the limit is kept

    // Exits 0 on SIGTERM: still not a success.
    start = Clock::now();
    // The trap exits 0 on TERM, yet the test requires a non-zero status, so a timed-out run can
    // never look successful.
    result = Shell::run(tool(dir, "polite", "trap 'exit 0' TERM; while :; do sleep 0.05; done"), {}, 0.3);
    EXPECT_LT(secondsSince(start), 2.0);
    EXPECT_TRUE(result.timedOut);
    EXPECT_NE(result.status, 0);
}

TEST(Shell, AStopRequestEndsTheRunAsTheLimitDoes) {
    TempFolder dir;
    const auto start = Clock::now();
    int asked = 0;
    const Shell::Result result =
        Shell::run(tool(dir, "sleeper", "printf early; sleep 30"), {}, 30, {}, Shell::defaultTerminateGrace, [&] {
            ++asked;
            return secondsSince(start) > 0.3;
        });
    EXPECT_LT(secondsSince(start), 10.0);  // not the 30 s limit
    // A count above one shows the callback is polled over and over during the run, not only once
    // at the start.
    EXPECT_GT(asked, 1);                   // asked while the tool ran
    EXPECT_TRUE(result.stopped);
    // A stop request sets stopped alone, never timedOut.
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.status, SIGTERM);
    EXPECT_EQ(result.output, "early");

    // Exits 0 on SIGTERM: still not a success; a tool that ends first is never stopped.
    const Shell::Result polite = Shell::run(tool(dir, "polite", "trap 'exit 0' TERM; while :; do sleep 0.05; done"), {},
                                            30, {}, Shell::defaultTerminateGrace, [] { return true; });
    // The callback returns true from the start, so the tool is stopped right away.
    EXPECT_TRUE(polite.stopped);
    EXPECT_NE(polite.status, 0);
    const Shell::Result quick =
        Shell::run(tool(dir, "quick", "printf done"), {}, 30, {}, Shell::defaultTerminateGrace, [] { return false; });
    EXPECT_FALSE(quick.stopped);
    EXPECT_EQ(quick.output, "done");
}

TEST(Shell, AToolThatIgnoresTermIsKilledAfterTheGrace) {
    TempFolder dir;
    auto start = Clock::now();
    // trap '' TERM makes the shell ignore SIGTERM, so only the SIGKILL sent after the 400 ms grace
    // ends it, and the status reports that signal.
    Shell::Result result = Shell::run(tool(dir, "stubborn", "trap '' TERM; while :; do sleep 0.05; done"), {}, 0.3, {},
                                      std::chrono::milliseconds(400));
    const double elapsed = secondsSince(start);
    EXPECT_GE(elapsed, 0.7);  // the limit plus the grace
    EXPECT_LT(elapsed, 2.0);  // not the default 2 s grace
    EXPECT_TRUE(result.timedOut);
    EXPECT_EQ(result.status, SIGKILL);
}

TEST(Shell, AProcessLeftBehindHoldingTheOutputDoesNotHoldTheCaller) {
    TempFolder dir;
    const std::string pidFile = dir / "pid";
    // The tool ends at once; its background child keeps standard output open.
    auto start = Clock::now();
    Shell::Result result =
        Shell::run(tool(dir, "daemonizes", "sleep 20 & echo $! > '" + pidFile + "'; printf a"), {}, 10);
    EXPECT_LT(secondsSince(start), 3.0);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.output, "a");
    EXPECT_FALSE(result.timedOut);
    // Without this, the sleep would outlive the test.
    killLeftover(pidFile);

    // A child in its own session escapes the group signal: reading still stops at the limit.
    const std::string pidFile2 = dir / "pid2";
    start = Clock::now();
    // setsid gives the child a new session, so a signal to the tool's process group misses it. It
    // still holds the pipe open, yet the run must return soon after the 0.3 s limit.
    result = Shell::run(tool(dir, "escapes", "setsid sleep 20 & echo $! > '" + pidFile2 + "'; sleep 30"), {}, 0.3);
    EXPECT_LT(secondsSince(start), 2.0);
    EXPECT_TRUE(result.timedOut);
    EXPECT_NE(result.status, 0);
    killLeftover(pidFile2);
}
