/*
 * Tests for ProcessKnowledge::explain, which turns one process snapshot plus its context into
 * what/who/loss texts, a safety level and a canQuit flag. Each case builds ProcInfo values with
 * proc, and selfNamed when the process's path is only what it calls itself, then compares every
 * output with expected strings. Table tests go through expectRows: it supplies PID 1 as the
 * default parent and also checks that canQuit agrees with ProcInfo::isQuittable. Every call except
 * one shares facts (user uid, own pid, home folder). The rest call explain directly to vary one
 * input: PID 1's identity, an empty home folder, or a wide sweep over Linux names and paths.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "process/ProcessKnowledge.h"

using namespace harrowfen;
namespace PK = harrowfen::ProcessKnowledge;

namespace {

// The scanning user's uid. A row whose uid equals this is the user's own process; 0, 101, 120 and
// 1001 stand for root, system accounts and another user.
constexpr std::uint32_t me = 1000;
// The pid treated as the program's own process: rows with this pid expect ownWhat and ownLoss, and
// canQuit false even though the user owns them.
constexpr std::int32_t ownPid = 4242;
// Passed to every explain call except in EmptyHomeFolderMatchesNoPath. The home folder lets paths
// under it be shown with "~", as in "~/dev/tool/build/tool" and the plist path of redisAgent.
const PK::SystemFacts facts{me, ownPid, "/home/ann"};

// Builds a snapshot with responsiblePID equal to its own pid, so a process has no other
// responsible process unless one is passed to explain. Fields not set here, such as pathSource,
// keep ProcInfo's defaults.
ProcInfo proc(std::int32_t pid, std::int32_t ppid, std::uint32_t uid, std::string name, std::string path,
              std::optional<std::string> bundle = std::nullopt, std::optional<std::string> appName = std::nullopt) {
    ProcInfo p;
    p.pid = pid;
    p.ppid = ppid;
    p.uid = uid;
    p.name = std::move(name);
    p.path = std::move(path);
    p.bundlePath = std::move(bundle);
    // Self-responsibility is what the "responsible equal to itself is ignored" row relies on:
    // passing an identical process as responsible changes nothing in who.
    p.responsiblePID = pid;
    p.appName = std::move(appName);
    return p;
}

// The same process as it names itself, its executable unreadable.
ProcInfo selfNamed(ProcInfo p, PathSource source = PathSource::commandLine) {
    // Takes the process by value and returns the copy with only pathSource changed. commandLine is
    // the default; the tests also use processName, executableReplaced and executableElsewhere,
    // each with its own what text.
    p.pathSource = source;
    return p;
}

// One table case: about labels failures, the optional fields become null pointers or nullopt for
// explain, and the last five fields are the expected output.
struct Row {
    const char* about;
    ProcInfo process;
    // When absent and process.ppid is 1, expectRows substitutes systemdInit; for any other ppid
    // explain gets no parent.
    std::optional<ProcInfo> parent;
    std::optional<ProcInfo> responsible;
    // Passed through as the app flag; with it the regular-app row expects "an app you have open"
    // and the launcher text in who.
    bool isApp;
    std::optional<std::string> appName;
    // When present, who names launchd and this item, and it wins over a responsible process, as
    // the /usr/local row shows.
    std::optional<LaunchItem> launch;
    std::string what;
    std::string who;
    std::string loss;
    Safety safety;
    bool canQuit;
};

// Expected text fragments shared by several rows, so one wording change in explain shows up in
// every row that uses it.
const char* const initStarted =
    "systemd \xE2\x80\x94 the init system started it, or took it over when the program that started it ended.";
const char* const systemService = "systemd \xE2\x80\x94 the init system runs this system service.";
const char* const kernelStarted = "The kernel started it: it is the system's first process.";
const char* const packaged = "That program stops and its memory is freed.";
const char* const localLoss =
    "That program stops. If it's an enabled systemd service, it starts again at next boot or login.";
// Ends with a space because it is joined straight before a loss text, e.g. rootOwned + packaged
// for a root program that is not a service.
const char* const rootOwned = "Owned by the system (root) \xE2\x80\x94 can't be quit from here. ";
// Loss text of a system service; PidOneIsNamedByWhatItIs rebuilds it with PID 1's name in place of
// "systemd".
const char* const serviceLoss =
    "The service stops. systemd starts it again only if the service is set to restart, so quitting may not save "
    "memory.";
const char* const unknownLoss = "Whatever it is doing stops.";
const char* const ownWhat = "Harrowfen \xE2\x80\x94 the app you have open, showing you this list.";
const char* const ownLoss = "Harrowfen closes, and its scan results are gone until you scan again.";

// Expected what for a process whose path came from its command line; the processName row uses the
// same wording with only its bare name.
std::string calledOnCommandLine(const std::string& path) {
    return "A process that calls itself " + path +
           " on its command line \xE2\x80\x94 its program file can't be read, so the name is unchecked.";
}

// The tables' machine runs systemd as PID 1: the parent of a row's process
// of ppid 1 that names no parent of its own.
const ProcInfo systemdInit = proc(1, 0, 0, "systemd", "/usr/lib/systemd/systemd");

// Runs explain for each row and checks all five outputs, each tagged with the row's about text so
// a failure names its row.
void expectRows(const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        // Parent choice: the row's own parent, else systemdInit when ppid is 1, else none. E.g.
        // the kernel row (ppid 0) gets no parent, while the Dock-path row (ppid 1) is explained as
        // started by the init system.
        const ProcInfo* parent = row.parent ? &*row.parent : row.process.ppid == 1 ? &systemdInit : nullptr;
        // Argument order is process, parent, responsible, isApp, appName, launch item, facts;
        // every optional pointer is null when the row has none.
        const ProcessExplanation e = PK::explain(row.process, parent, row.responsible ? &*row.responsible : nullptr,
                                                 row.isApp, row.appName, row.launch ? &*row.launch : nullptr, facts);
        EXPECT_EQ(e.what, row.what) << row.about;
        EXPECT_EQ(e.who, row.who) << row.about;
        EXPECT_EQ(e.loss, row.loss) << row.about;
        EXPECT_EQ(e.safety, row.safety) << row.about;
        EXPECT_EQ(e.canQuit, row.canQuit) << row.about;
        // Ties explain's canQuit to ProcInfo's own rule with the same uid and own pid. E.g. cron
        // (uid 0), own-pid rows and a user's PID 1 must all be false in both.
        EXPECT_EQ(e.canQuit, row.process.isQuittable(facts.uid, facts.ownPid)) << row.about;
    }
}

}  // namespace

// Each row sits where more than one rule could apply and checks which one wins: a table entry over
// the helper rules, a launch item over the responsible process, and the own process over its
// bundle.
TEST(Explanation, RulesInOrder) {
    // Used as both parent and responsible of the renderer row, and as the responsible that the
    // launch item overrides in the /usr/local row.
    const ProcInfo chrome =
        proc(501, 1, me, "Google Chrome", "/Applications/Google Chrome.app/Contents/MacOS/Google Chrome",
             "/Applications/Google Chrome.app", "Google Chrome");
    // Label, plist path and kind; the plist lies under the home folder, so who shows it with "~".
    const LaunchItem redisAgent{"homebrew.mxcl.redis", "/home/ann/Library/LaunchAgents/homebrew.mxcl.redis.plist",
                                "user Launch Agent"};

    // Row order only affects failure order; each row is explained on its own.
    const std::vector<Row> rows = {
        {"protected table entry of the user: table texts, risky, not quittable",
         proc(300, 1, me, "Dock", "/System/Library/CoreServices/Dock.app/Contents/MacOS/Dock",
              "/System/Library/CoreServices/Dock.app"),
         std::nullopt, std::nullopt, false, std::nullopt, std::nullopt,
         "The Dock, Launchpad, Mission Control and desktop spaces.", initStarted,
         "Restarts automatically after a blink.", Safety::risky, false},

        {"kernel: root's process, ppid 0", proc(0, 0, 0, "kernel_task", ""), std::nullopt, std::nullopt, false,
         std::nullopt, std::nullopt,
         "The macOS kernel. Its memory includes file caches and, when hot, it also throttles the "
         "CPU to cool the Mac.",
         kernelStarted, "Owned by the system (root) \xE2\x80\x94 can't be quit from here. Can't be quit.",
         Safety::risky, false},

        {"table beats the helper rules; Renderer in the name is caution",
         proc(610, 600, me, "Code Helper (Renderer)", "/Applications/Code.app/Contents/Code Helper",
              "/Applications/Code.app"),
         proc(600, 1, me, "Electron", "/Applications/Code.app/Contents/MacOS/Electron"), std::nullopt, false, "Code",
         std::nullopt, "A VS Code window or extension host.", "Electron (PID 600) started it.",
         "That VS Code window reloads.", Safety::caution, true},

        {"renderer helper spawned for the browser",
         proc(900, 501, me, "Google Chrome Helper (Renderer)",
              "/Applications/Google Chrome.app/Contents/Frameworks/Helper (Renderer)",
              "/Applications/Google Chrome.app"),
         chrome, chrome, false, "Google Chrome", std::nullopt,
         "A renderer for one tab, window or extension of Google Chrome. Chromium/Electron apps run "
         "one per page to isolate crashes.",
         "Spawned for Google Chrome (PID 501) \xE2\x80\x94 it counts toward that app.",
         "That tab/window in Google Chrome crashes and shows a reload prompt.", Safety::caution, true},

        {"GPU helper without an app name: owner is the part before \" Helper\"",
         proc(910, 905, me, "Slack Helper (GPU)", "/Applications/Slack.app/Contents/Slack Helper"),
         proc(905, 1, me, "Slack", "/Applications/Slack.app/Contents/MacOS/Slack"), std::nullopt, false, std::nullopt,
         std::nullopt, "Slack's graphics process (draws all its windows with the GPU).", "Slack (PID 905) started it.",
         "Slack's windows flicker while it restarts.", Safety::safe, true},

        {"\" Helper\" inside a (Plugin) name takes the plugin row; parent's app name wins",
         proc(920, 915, me, "Foo Helper (Plugin)", "/opt/foo/plugin"),
         proc(915, 1, me, "foo-main", "/opt/foo/main", std::nullopt, "Foo App"), std::nullopt, false, std::nullopt,
         std::nullopt, "A plugin/extension process for Foo.", "Foo App (PID 915) started it.",
         "The plugin stops; Foo may restart it.", Safety::safe, true},

        {"\" Helper\" row with the app name as owner; responsible equal to itself is ignored",
         proc(930, 1, me, "DBX Helper", "/opt/dbx/DBX Helper"), std::nullopt,
         proc(930, 1, me, "DBX Helper", "/opt/dbx/DBX Helper"), false, "Dropbox", std::nullopt,
         "A utility process for Dropbox (network, storage or audio).", initStarted,
         "Dropbox may lose a feature until it restarts it.", Safety::safe, true},

        {"a regular app, named by its process name when it has no app name",
         proc(1000, 1, me, "Pages", "/Applications/Pages.app/Contents/MacOS/Pages", "/Applications/Pages.app"),
         std::nullopt, std::nullopt, true, std::nullopt, std::nullopt, "Pages \xE2\x80\x94 an app you have open.",
         "You \xE2\x80\x94 opened as an app (the desktop's launcher, the file manager or an autostart entry hands "
         "the launch to the session).",
         "The app closes. It's asked to quit politely, so it can prompt you to save.", Safety::caution, true},

        {"background part of a bundle",
         proc(1010, 1, me, "FooAgent", "/Applications/Foo.app/Contents/Library/FooAgent", "/Applications/Foo.app"),
         std::nullopt, std::nullopt, false, "Foo", std::nullopt,
         "A background part of Foo (helper, service or extension).", initStarted,
         "Foo may lose a feature or restart this helper automatically.", Safety::safe, true},

        {"/usr/local server from a user agent: installed locally, launch item beats responsible, "
         "caution as a system path",
         proc(1020, 1, me, "redis-server", "/usr/local/bin/redis-server"), std::nullopt, chrome, false, "Bar",
         redisAgent,
         "A command-line program or server installed locally, outside the system's packages "
         "(/usr/local/bin/redis-server).",
         "launchd, from the user Launch Agent \xE2\x80\x9Chomebrew.mxcl.redis\xE2\x80\x9D "
         "(~/Library/LaunchAgents/homebrew.mxcl.redis.plist). It starts automatically at login.",
         localLoss, Safety::caution, true},

        {"/usr/local server of the user with parent 1 and no launch item",
         proc(1021, 1, me, "redis-server", "/usr/local/bin/redis-server"), std::nullopt, std::nullopt, false,
         std::nullopt, std::nullopt,
         "A command-line program or server installed locally, outside the system's packages "
         "(/usr/local/bin/redis-server).",
         initStarted, localLoss, Safety::caution, true},

        {"/opt/homebrew is no place of its own here: safe, started by the init system",
         proc(1030, 1, me, "redis-server", "/opt/homebrew/bin/redis-server"), std::nullopt, std::nullopt, false,
         std::nullopt, std::nullopt, "Process at /opt/homebrew/bin/redis-server.", initStarted,
         "Whatever it is doing stops.", Safety::safe, true},

        {"the user's own program from the system's packages", proc(1040, 1, me, "gimp", "/usr/bin/gimp"), std::nullopt,
         std::nullopt, false, std::nullopt, std::nullopt,
         "A program installed by the system's packages (/usr/bin/gimp).", initStarted, packaged, Safety::caution, true},

        {"the user's own python3 job, typed in a terminal: the versioned interpreter is a Python program",
         proc(1041, 1045, me, "python3.11", "/usr/bin/python3.11"), proc(1045, 1205, me, "bash", "/usr/bin/bash"),
         std::nullopt, false, std::nullopt, std::nullopt, "A Python program.",
         "A command typed in a terminal (parent: bash, PID 1045).", "The script stops.", Safety::caution, true},

        {"a systemd service of a system account",
         proc(1042, 1, 101, "systemd-timesyncd", "/usr/lib/systemd/systemd-timesyncd"), std::nullopt, std::nullopt,
         false, std::nullopt, std::nullopt,
         "A system service from the system's packages (/usr/lib/systemd/systemd-timesyncd).", systemService,
         "Owned by another user \xE2\x80\x94 can't be quit from here. The service stops. systemd starts it again "
         "only if the service is set to restart, so quitting may not save memory.",
         Safety::risky, false},

        {"a root service", proc(1043, 1, 0, "cron", "/usr/sbin/cron"), std::nullopt, std::nullopt, false, std::nullopt,
         std::nullopt, "A system service from the system's packages (/usr/sbin/cron).", systemService,
         "Owned by the system (root) \xE2\x80\x94 can't be quit from here. The service stops. systemd starts it "
         "again only if the service is set to restart, so quitting may not save memory.",
         Safety::risky, false},

        {"a child of the user's systemd --user", proc(1044, 1205, me, "goa-daemon", "/usr/libexec/goa-daemon"),
         proc(1205, 1, me, "systemd", "/usr/lib/systemd/systemd"), std::nullopt, false, std::nullopt, std::nullopt,
         "A program installed by the system's packages (/usr/libexec/goa-daemon).",
         "systemd --user \xE2\x80\x94 your session's service manager (PID 1205) started it, or took it over when "
         "the program that started it ended.",
         packaged, Safety::caution, true},

        {"the user's systemd --user itself: protected", proc(1205, 1, me, "systemd", "/usr/lib/systemd/systemd"),
         std::nullopt, std::nullopt, false, std::nullopt, std::nullopt,
         "Your session's service manager (systemd --user) \xE2\x80\x94 it starts and supervises your desktop's "
         "background services.",
         initStarted, "Every service of your session stops; the desktop breaks until you log in again.", Safety::risky,
         false},

        {"the init system", proc(1, 0, 0, "systemd", "/usr/lib/systemd/systemd"), std::nullopt, std::nullopt, false,
         std::nullopt, std::nullopt,
         "systemd, the init system \xE2\x80\x94 the first process; it starts and supervises every system service.",
         kernelStarted, "Owned by the system (root) \xE2\x80\x94 can't be quit from here. Can't be quit.",
         Safety::risky, false},

        {"a browser's content process: the row's child texts",
         proc(3001, 3000, me, "firefox-esr", "/usr/lib/firefox-esr/firefox-esr"),
         proc(3000, 1205, me, "firefox-esr", "/usr/lib/firefox-esr/firefox-esr"), std::nullopt, false, std::nullopt,
         std::nullopt, "A Firefox content process \xE2\x80\x94 the pages of one or more tabs, or an extension.",
         "firefox-esr (PID 3000) started it.", "Those tabs crash and offer to reload.", Safety::caution, true},

        {"tool in the home folder typed in a shell", proc(1050, 800, me, "tool", "/home/ann/dev/tool/build/tool"),
         proc(800, 790, me, "zsh", "/bin/zsh"), std::nullopt, false, std::nullopt, std::nullopt,
         "A program running from your home folder (~/dev/tool/build/tool) \xE2\x80\x94 likely a dev "
         "tool or something you built.",
         "A command typed in a terminal (parent: zsh, PID 800).", "That program stops.", Safety::safe, true},

        {"root daemon from a Launch Daemon: other path, boot",
         proc(1060, 1, 0, "vendord", "/Library/Application Support/Vendor/vendord"), std::nullopt, std::nullopt, false,
         std::nullopt,
         LaunchItem{"com.vendor.daemon", "/Library/LaunchDaemons/com.vendor.daemon.plist", "Launch Daemon"},
         "Process at /Library/Application Support/Vendor/vendord.",
         "launchd, from the Launch Daemon \xE2\x80\x9C"
         "com.vendor.daemon\xE2\x80\x9D "
         "(/Library/LaunchDaemons/com.vendor.daemon.plist). It starts automatically at boot.",
         "Owned by the system (root) \xE2\x80\x94 can't be quit from here. Whatever it is doing stops.", Safety::risky,
         false},

        {"system Launch Agent ends with login",
         proc(1070, 1, me, "vendor-agent", "/Library/Application Support/Vendor/agent"), std::nullopt, std::nullopt,
         false, std::nullopt, LaunchItem{"agent.plist", "/Library/LaunchAgents/agent.plist", "Launch Agent"},
         "Process at /Library/Application Support/Vendor/agent.",
         "launchd, from the Launch Agent \xE2\x80\x9C"
         "agent.plist\xE2\x80\x9D "
         "(/Library/LaunchAgents/agent.plist). It starts automatically at login.",
         "Whatever it is doing stops.", Safety::safe, true},

        {"another user's process with a hidden path and its parent gone", proc(1080, 777, 1001, "x", ""), std::nullopt,
         std::nullopt, false, std::nullopt, std::nullopt, "Process at (path hidden).", "Parent PID 777.",
         "Owned by another user \xE2\x80\x94 can't be quit from here. Whatever it is doing stops.", Safety::risky,
         false},

        {"the program's own process is the app the user has open",
         proc(ownPid, 1, me, "harrowfen-dev", "/opt/hf/harrowfen-dev"), std::nullopt, std::nullopt, false, std::nullopt,
         std::nullopt, ownWhat, initStarted, ownLoss, Safety::risky, false},

        {"the program's own process in its bundle is no background part of itself",
         proc(ownPid, 1, me, "Harrowfen", "/opt/Harrowfen.app/bin/Harrowfen", "/opt/Harrowfen.app", "Harrowfen"),
         std::nullopt, std::nullopt, false, "Harrowfen", std::nullopt, ownWhat, initStarted, ownLoss, Safety::risky,
         false},

        {"pid 1 of the user is never offered", proc(1, 0, me, "myinit", "/opt/myinit"), std::nullopt, std::nullopt,
         false, std::nullopt, std::nullopt, "Process at /opt/myinit.", kernelStarted, "Whatever it is doing stops.",
         Safety::risky, false},
    };

    // Every row is checked even after one fails, since EXPECT_EQ does not stop the loop.
    expectRows(rows);
}

// A process of a system account is a service only where systemd started it:
// its parent is PID 1 or a systemd. Root's jobs from a shell, cron or make are
// programs, not services.
TEST(Explanation, ASystemAccountsProcessIsAServiceOnlyWhenSystemdStartedIt) {
    // Parent of root's compiler and sleep rows; a bash parent gives "A command typed in a
    // terminal" even though its ppid (1400) is not 1.
    const ProcInfo rootShell = proc(1499, 1400, 0, "bash", "/usr/bin/bash");
    // A non-shell parent is named plainly: "make (PID 1498) started it."
    const ProcInfo rootMake = proc(1498, 1499, 0, "make", "/usr/bin/make");
    // A systemd under PID 1 owned by a system account (uid 120). Its child is expected as a system
    // service, and itself as "another account"'s service manager.
    const ProcInfo greeterManager = proc(900, 1, 120, "systemd", "/usr/lib/systemd/systemd");
    // The user's process named systemd whose path is self-reported; its child is expected to read
    // "systemd (PID 1600) started it." rather than the systemd --user text.
    const ProcInfo selfNamedManager = selfNamed(proc(1600, 1, me, "systemd", "/usr/lib/systemd/systemd"));
    // Root's programs under a shell or make expect program loss behind the root prefix, not
    // serviceLoss.
    const std::string rootProgramLoss = std::string(rootOwned) + packaged;
    const std::vector<Row> rows = {
        {"root's compiler under a shell", proc(1500, 1499, 0, "cc1plus", "/usr/lib/gcc/x86_64-linux-gnu/12/cc1plus"),
         rootShell, std::nullopt, false, std::nullopt, std::nullopt,
         "A program installed by the system's packages (/usr/lib/gcc/x86_64-linux-gnu/12/cc1plus).",
         "A command typed in a terminal (parent: bash, PID 1499).", rootProgramLoss, Safety::risky, false},
        {"root's sleep under bash", proc(1501, 1499, 0, "sleep", "/usr/bin/sleep"), rootShell, std::nullopt, false,
         std::nullopt, std::nullopt, "A program installed by the system's packages (/usr/bin/sleep).",
         "A command typed in a terminal (parent: bash, PID 1499).", rootProgramLoss, Safety::risky, false},
        {"root's archiver under make", proc(1502, 1498, 0, "ar", "/usr/bin/ar"), rootMake, std::nullopt, false,
         std::nullopt, std::nullopt, "A program installed by the system's packages (/usr/bin/ar).",
         "make (PID 1498) started it.", rootProgramLoss, Safety::risky, false},
        {"a system account's program whose parent is gone", proc(1503, 777, 101, "worker", "/usr/libexec/worker"),
         std::nullopt, std::nullopt, false, std::nullopt, std::nullopt,
         "A program installed by the system's packages (/usr/libexec/worker).", "Parent PID 777.",
         "Owned by another user \xE2\x80\x94 can't be quit from here. That program stops and its memory is freed.",
         Safety::risky, false},
        {"a root service of the init system", proc(1504, 1, 0, "cron", "/usr/sbin/cron"), std::nullopt, std::nullopt,
         false, std::nullopt, std::nullopt, "A system service from the system's packages (/usr/sbin/cron).",
         systemService, (std::string(rootOwned) + serviceLoss), Safety::risky, false},
        {"a service of a system account's own service manager (the login screen's)",
         proc(1505, 900, 120, "at-spi2-registryd", "/usr/libexec/at-spi2-registryd"), greeterManager, std::nullopt,
         false, std::nullopt, std::nullopt,
         "A system service from the system's packages (/usr/libexec/at-spi2-registryd).",
         "systemd (PID 900) started it.",
         (std::string("Owned by another user \xE2\x80\x94 can't be quit from here. ") + serviceLoss), Safety::risky,
         false},
        {"a system account's own service manager (the login screen's) is not the user's", greeterManager, std::nullopt,
         std::nullopt, false, std::nullopt, std::nullopt,
         "The service manager (systemd --user) of another account \xE2\x80\x94 it starts and supervises that "
         "account's background services, such as the login screen's.",
         systemService,
         "Owned by another user \xE2\x80\x94 can't be quit from here. Every service of that account's session "
         "stops.",
         Safety::risky, false},
        {"a process of the user that calls itself systemd manages no services of the user",
         proc(1601, 1600, me, "goa-daemon", "/usr/libexec/goa-daemon"), selfNamedManager, std::nullopt, false,
         std::nullopt, std::nullopt, "A program installed by the system's packages (/usr/libexec/goa-daemon).",
         "systemd (PID 1600) started it.", packaged, Safety::caution, true},
    };
    // These rows differ only in parent and uid, so each checks one branch of the
    // service-or-program choice.
    expectRows(rows);
}

// Where the executable can't be read, the path and name are what the process
// calls itself. Said so; and for a process of the user they pick no row, no
// place and no protection.
TEST(Explanation, ANameTheProcessGaveItselfIsSaidToBeUnchecked) {
    // Terminal parent for most rows; its pid 1045 appears in every expected who text.
    const ProcInfo shell = proc(1045, 1205, me, "bash", "/usr/bin/bash");
    // Expected what texts built from the same helper, one per self-named path.
    const std::string pipewire = calledOnCommandLine("/usr/bin/pipewire");
    const std::string systemd = calledOnCommandLine("/usr/lib/systemd/systemd");
    const std::string session = calledOnCommandLine("/usr/libexec/gnome-session-binary");
    const std::string harrowfen = calledOnCommandLine("/opt/Harrowfen.app/bin/Harrowfen");
    // A bare name with no slash still goes through the command-line wording.
    const std::string xvfb = calledOnCommandLine("Xvfb");
    // The user's rows expect caution and canQuit true whatever name they claim; another user's
    // rows keep their knowledge texts.
    const std::vector<Row> rows = {
        {"the user's process as /usr/bin/pipewire", selfNamed(proc(1700, 1045, me, "pipewire", "/usr/bin/pipewire")),
         shell, std::nullopt, false, std::nullopt, std::nullopt, pipewire,
         "A command typed in a terminal (parent: bash, PID 1045).", unknownLoss, Safety::caution, true},
        {"the user's process as systemd, under the init system",
         selfNamed(proc(1701, 1, me, "systemd", "/usr/lib/systemd/systemd")), std::nullopt, std::nullopt, false,
         std::nullopt, std::nullopt, systemd, initStarted, unknownLoss, Safety::caution, true},
        {"the user's process as the session manager",
         selfNamed(proc(1702, 1045, me, "gnome-session-binary", "/usr/libexec/gnome-session-binary")), shell,
         std::nullopt, false, std::nullopt, std::nullopt, session,
         "A command typed in a terminal (parent: bash, PID 1045).", unknownLoss, Safety::caution, true},
        {"the user's process as Harrowfen",
         selfNamed(proc(1703, 1045, me, "Harrowfen", "/opt/Harrowfen.app/bin/Harrowfen")), shell, std::nullopt, false,
         std::nullopt, std::nullopt, harrowfen, "A command typed in a terminal (parent: bash, PID 1045).", unknownLoss,
         Safety::caution, true},
        {"the user's process known by its kernel name alone",
         selfNamed(proc(1704, 1045, me, "pipewire", "pipewire"), PathSource::processName), shell, std::nullopt, false,
         std::nullopt, std::nullopt,
         "A process that calls itself pipewire \xE2\x80\x94 its program file can't be read, so the name is "
         "unchecked.",
         "A command typed in a terminal (parent: bash, PID 1045).", unknownLoss, Safety::caution, true},
        {"root's display server named on its command line", selfNamed(proc(1705, 1, 0, "Xvfb", "Xvfb")), std::nullopt,
         std::nullopt, false, std::nullopt, std::nullopt, xvfb, systemService, (std::string(rootOwned) + unknownLoss),
         Safety::risky, false},
        {"the login screen's session manager: another user's names keep their rows",
         selfNamed(proc(1706, 1, 120, "gnome-session-binary", "/usr/libexec/gnome-session-binary")), std::nullopt,
         std::nullopt, false, std::nullopt, std::nullopt, "Manages your GNOME login session.", systemService,
         "Owned by another user \xE2\x80\x94 can't be quit from here. Quitting logs you out.", Safety::risky, false},
        {"an empty name is hidden", selfNamed(proc(1707, 1045, me, "", ""), PathSource::processName), shell,
         std::nullopt, false, std::nullopt, std::nullopt, "Process at (path hidden).",
         "A command typed in a terminal (parent: bash, PID 1045).", unknownLoss, Safety::caution, true},
        // The executable's path names another file than the one it runs.
        {"the user's message bus, its file replaced since it started",
         selfNamed(proc(1708, 1205, me, "dbus-daemon", "/usr/bin/dbus-daemon"), PathSource::executableReplaced),
         proc(1205, 1, me, "systemd", "/usr/lib/systemd/systemd"), std::nullopt, false, std::nullopt, std::nullopt,
         "A process started from /usr/bin/dbus-daemon \xE2\x80\x94 that file was replaced or removed since (an "
         "update does this), so the name is unchecked.",
         "systemd --user \xE2\x80\x94 your session's service manager (PID 1205) started it, or took it over when "
         "the program that started it ended.",
         unknownLoss, Safety::caution, true},
        {"the user's process at the message bus's path in mounts of its own",
         selfNamed(proc(1709, 1045, me, "dbus-daemon", "/usr/bin/dbus-daemon"), PathSource::executableElsewhere), shell,
         std::nullopt, false, std::nullopt, std::nullopt,
         "A process started from /usr/bin/dbus-daemon as it sees its files \xE2\x80\x94 here that path is another "
         "file or none (it runs with mounts of its own, as in a container or sandbox), so the name is unchecked.",
         "A command typed in a terminal (parent: bash, PID 1045).", unknownLoss, Safety::caution, true},
        {"root's message bus, its file replaced: another user's names keep their rows",
         selfNamed(proc(1710, 1, 0, "dbus-daemon", "/usr/bin/dbus-daemon"), PathSource::executableReplaced),
         std::nullopt, std::nullopt, false, std::nullopt, std::nullopt,
         "The message bus \xE2\x80\x94 apps and desktop services talk to each other through it.", systemService,
         "Owned by the system (root) \xE2\x80\x94 can't be quit from here. Apps and services lose contact with "
         "each other; the desktop stops working properly.",
         Safety::risky, false},
    };
    // Covers each PathSource value used here, for the user's processes and for other owners.
    expectRows(rows);
}

// A name containing WebContent is matched even under /opt, and gives caution.
TEST(Explanation, WebContentInTheNameIsCaution) {
    const ProcInfo p = proc(1100, 1, me, "com.apple.WebKit.WebContent", "/opt/webkit/com.apple.WebKit.WebContent");
    // No parent, responsible, app name or launch item: only the name decides.
    const auto e = PK::explain(p, nullptr, nullptr, false, std::nullopt, nullptr, facts);
    EXPECT_EQ(e.what, "One web page/tab rendered by WebKit (Safari, Mail, or an app's web view).");
    EXPECT_EQ(e.safety, Safety::caution);
}

// PID 1 is named by what it is, wherever the texts name who started a
// process or who starts a service again; where it is not in the snapshot,
// as the init system.
TEST(Explanation, PidOneIsNamedByWhatItIs) {
    // One identity for PID 1, or nullopt when it is not in the snapshot, and the texts expected
    // for a root service and for another user's orphan under it.
    struct Case {
        const char* about;
        std::optional<ProcInfo> init;
        std::string service;  // who started a system service
        std::string orphan;   // who started a process of another user under PID 1
        std::string restart;  // who starts the service again
    };
    // Builds the orphan's who text from PID 1's label; e.g. "init" with the init-system suffix
    // gives "init … started it, or took it over …".
    const auto started = [](const std::string& init) {
        return init + " started it, or took it over when the program that started it ended.";
    };
    // systemd uses the shared texts; any other name, a container shell included, is named as the
    // init system by that name; a hidden PID 1 reads "The init system (PID 1)".
    const std::vector<Case> cases = {
        {"systemd", proc(1, 0, 0, "systemd", "/usr/lib/systemd/systemd"), systemService, initStarted, "systemd"},
        {"SysV's or OpenRC's init", proc(1, 0, 0, "init", "/sbin/init"),
         "init \xE2\x80\x94 the init system runs this system service.", started("init \xE2\x80\x94 the init system"),
         "init"},
        {"OpenRC's own init", proc(1, 0, 0, "openrc-init", "/sbin/openrc-init"),
         "openrc-init \xE2\x80\x94 the init system runs this system service.",
         started("openrc-init \xE2\x80\x94 the init system"), "openrc-init"},
        {"runit", proc(1, 0, 0, "runit", "/sbin/runit"), "runit \xE2\x80\x94 the init system runs this system service.",
         started("runit \xE2\x80\x94 the init system"), "runit"},
        {"a container's tini", proc(1, 0, 0, "tini", "/usr/bin/tini"),
         "tini \xE2\x80\x94 the init system runs this system service.", started("tini \xE2\x80\x94 the init system"),
         "tini"},
        {"a container's shell", proc(1, 0, 0, "bash", "/usr/bin/bash"),
         "bash \xE2\x80\x94 the init system runs this system service.", started("bash \xE2\x80\x94 the init system"),
         "bash"},
        {"PID 1 hidden", std::nullopt, "The init system (PID 1) runs this system service.",
         started("The init system (PID 1)"), "The init system"},
    };
    // cron is root under PID 1, so it gets the service text; theirs is uid 1001 under PID 1, so it
    // gets the orphan text.
    const ProcInfo cron = proc(1504, 1, 0, "cron", "/usr/sbin/cron");
    const ProcInfo theirs = proc(1390, 1, 1001, "code", "/usr/share/code/code");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.about);
        const ProcInfo* init = c.init ? &*c.init : nullptr;
        // PID 1 is passed as the parent pointer, or null for the hidden case.
        const ProcessExplanation service = PK::explain(cron, init, nullptr, false, std::nullopt, nullptr, facts);
        EXPECT_EQ(service.who, c.service);
        // The restart sentence carries PID 1's name, e.g. "tini starts it again only if …".
        EXPECT_EQ(service.loss, std::string(rootOwned) + "The service stops. " + c.restart +
                                    " starts it again only if the service is set to restart, so quitting may not "
                                    "save memory.");
        // Another user's process under PID 1 gets the "started it, or took it over" text.
        EXPECT_EQ(PK::explain(theirs, init, nullptr, false, std::nullopt, nullptr, facts).who, c.orphan);
        // PID 1 itself: the knowledge rows' texts where it has one.
        if (c.init) {
            // PID 1 itself, explained without a parent: who is kernelStarted for every named init.
            const ProcessExplanation first =
                PK::explain(*c.init, nullptr, nullptr, false, std::nullopt, nullptr, facts);
            EXPECT_EQ(first.who, kernelStarted);
            // what must mention systemd exactly when PID 1 is named systemd, so e.g. bash as PID 1
            // gets no systemd text.
            EXPECT_EQ(first.what.find("systemd") != std::string::npos, c.init->name == "systemd") << first.what;
        }
    }
}

// With an empty home folder no path may count as inside it, since an empty prefix would match
// every path; /opt/tool must get the generic "Process at" text.
TEST(Explanation, EmptyHomeFolderMatchesNoPath) {
    const ProcInfo p = proc(1110, 1, me, "tool", "/opt/tool");
    // A SystemFacts with the same uid and pid but an empty home, built for this call only.
    const auto e = PK::explain(p, nullptr, nullptr, false, std::nullopt, nullptr, {me, ownPid, ""});
    EXPECT_EQ(e.what, "Process at /opt/tool.");
}

// Whatever rule explains it, a Linux process (no launchd job names it; its
// name is not a macOS one) is never told about macOS, launchd or Homebrew.
TEST(Explanation, NoLinuxProcessIsToldAboutMacOS) {
    // Fixed names plus every Linux knowledge row's name; when a row's prefix flag is set, "1" is
    // appended so the name differs from the row's bare name.
    std::vector<std::string> names = {"x", "bash", "sshd", "gimp", "redis-server", "at-spi-bus-launcher"};
    for (const PK::LinuxRow& row : PK::linuxRows()) names.emplace_back(std::string(row.name) + (row.prefix ? "1" : ""));
    // The empty folder makes an empty path, giving the hidden-path case.
    const std::vector<std::string> folders = {"/usr/bin/", "/usr/libexec/", "/usr/local/bin/", "/bin/",    "/sbin/",
                                              "/lib/",     "/opt/app/",     "/home/ann/bin/",  "/snap/x/", ""};
    // Parents cover no parent, PID 1, the user's service manager, a shell and another program, so
    // each who branch is reached.
    const ProcInfo init = proc(1, 0, 0, "systemd", "/usr/lib/systemd/systemd");
    const ProcInfo userManager = proc(1205, 1, me, "systemd", "/usr/lib/systemd/systemd");
    const ProcInfo shell = proc(1045, 1205, me, "bash", "/usr/bin/bash");
    const ProcInfo program = proc(1046, 1205, me, "make", "/usr/bin/make");
    const std::vector<const ProcInfo*> parents = {nullptr, &init, &userManager, &shell, &program};
    // Trailing spaces and punctuation on some words keep them from matching longer words: "Mac "
    // does not match "Machine".
    const char* const macWords[] = {"macOS", "launchd",   "Homebrew", "brew ", "Finder", "Dock ",
                                    "Dock,", "Spotlight", "iCloud",   "Mac ",  "Mac."};
    // Counts explain calls to prove the loops ran.
    int explained = 0;
    for (const std::string& name : names)
        for (const std::string& folder : folders)
            for (const ProcInfo* parent : parents)
                for (std::uint32_t uid : {0u, 101u, me, 1001u}) {
                    // With no parent the process gets ppid 0.
                    const std::int32_t ppid = parent ? parent->pid : 0;
                    // Path is folder plus name, e.g. "/usr/bin/" + "gimp"; no launch item is ever
                    // given, so no launchd job names it.
                    const ProcInfo p = proc(2000, ppid, uid, name, folder.empty() ? "" : folder + name);
                    for (bool isApp : {false, true}) {
                        // Responsible, app name and launch item are absent; only name, path,
                        // parent, uid and isApp vary.
                        const auto e = PK::explain(p, parent, nullptr, isApp, std::nullopt, nullptr, facts);
                        ++explained;
                        for (const std::string* text : {&e.what, &e.who, &e.loss})
                            for (const char* word : macWords)
                                EXPECT_EQ(text->find(word), std::string::npos) << *text << " (" << p.path << ")";
                    }
                }
    // At least 6 names × 10 folders × 5 parents × 4 uids × 2 app flags = 2400 calls, so more than
    // 1000 also holds if the Linux row list is empty.
    EXPECT_GT(explained, 1000);
}
