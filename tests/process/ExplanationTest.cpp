#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "process/ProcessKnowledge.h"

using namespace harrowfen;
namespace PK = harrowfen::ProcessKnowledge;

namespace {

constexpr std::uint32_t me = 501;
constexpr std::int32_t ownPid = 4242;
const PK::SystemFacts facts{me, ownPid, "/Users/ann"};

ProcInfo proc(std::int32_t pid, std::int32_t ppid, std::uint32_t uid, std::string name, std::string path,
              std::optional<std::string> bundle = std::nullopt, std::optional<std::string> appName = std::nullopt) {
    ProcInfo p;
    p.pid = pid;
    p.ppid = ppid;
    p.uid = uid;
    p.name = std::move(name);
    p.path = std::move(path);
    p.bundlePath = std::move(bundle);
    p.responsiblePID = pid;
    p.appName = std::move(appName);
    return p;
}

struct Row {
    const char* about;
    ProcInfo process;
    std::optional<ProcInfo> parent;
    std::optional<ProcInfo> responsible;
    bool isApp;
    std::optional<std::string> appName;
    std::optional<LaunchItem> launch;
    const char* what;
    const char* who;
    const char* loss;
    Safety safety;
    bool canQuit;
};

const char* const onDemand = "launchd \xE2\x80\x94 an on-demand agent, XPC service or login item.";
const char* const macosService = "macOS \xE2\x80\x94 launchd starts this system service on demand.";

}  // namespace

TEST(Explanation, RulesInOrder) {
    const ProcInfo chrome =
        proc(501, 1, me, "Google Chrome", "/Applications/Google Chrome.app/Contents/MacOS/Google Chrome",
             "/Applications/Google Chrome.app", "Google Chrome");
    const LaunchItem redisAgent{"homebrew.mxcl.redis", "/Users/ann/Library/LaunchAgents/homebrew.mxcl.redis.plist",
                                "user Launch Agent"};

    const std::vector<Row> rows = {
        {"protected table entry of the user: table texts, risky, not quittable",
         proc(300, 1, me, "Dock", "/System/Library/CoreServices/Dock.app/Contents/MacOS/Dock",
              "/System/Library/CoreServices/Dock.app"),
         std::nullopt, std::nullopt, false, std::nullopt, std::nullopt,
         "The Dock, Launchpad, Mission Control and desktop spaces.", macosService,
         "Restarts automatically after a blink.", Safety::risky, false},

        {"kernel: root's process, ppid 0", proc(0, 0, 0, "kernel_task", ""), std::nullopt, std::nullopt, false,
         std::nullopt, std::nullopt,
         "The macOS kernel. Its memory includes file caches and, when hot, it also throttles the "
         "CPU to cool the Mac.",
         onDemand, "Owned by the system (root) \xE2\x80\x94 can't be quit from here. Can't be quit.", Safety::risky,
         false},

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
         "A utility process for Dropbox (network, storage or audio).", onDemand,
         "Dropbox may lose a feature until it restarts it.", Safety::safe, true},

        {"a regular app, named by its process name when it has no app name",
         proc(1000, 1, me, "Pages", "/Applications/Pages.app/Contents/MacOS/Pages", "/Applications/Pages.app"),
         std::nullopt, std::nullopt, true, std::nullopt, std::nullopt, "Pages \xE2\x80\x94 an app you have open.",
         "You \xE2\x80\x94 opened as an app (Dock, Finder, Spotlight or a login item hands the launch "
         "to launchd).",
         "The app closes. It's asked to quit politely, so it can prompt you to save.", Safety::caution, true},

        {"background part of a bundle",
         proc(1010, 1, me, "FooAgent", "/Applications/Foo.app/Contents/Library/FooAgent", "/Applications/Foo.app"),
         std::nullopt, std::nullopt, false, "Foo", std::nullopt,
         "A background part of Foo (helper, service or extension).", onDemand,
         "Foo may lose a feature or restart this helper automatically.", Safety::safe, true},

        {"/usr/local server from a user agent: Homebrew texts, launch item beats responsible, "
         "caution as a system path",
         proc(1020, 1, me, "redis-server", "/usr/local/bin/redis-server"), std::nullopt, chrome, false, "Bar",
         redisAgent, "A command-line program or server installed with Homebrew (/usr/local/bin/redis-server).",
         "launchd, from the user Launch Agent \xE2\x80\x9Chomebrew.mxcl.redis\xE2\x80\x9D "
         "(~/Library/LaunchAgents/homebrew.mxcl.redis.plist). It starts automatically at login.",
         "That program stops. If it's a `brew services` server, it restarts at next login.", Safety::caution, true},

        {"/usr/local server with parent 1 and no launch item is a macOS service",
         proc(1021, 1, me, "redis-server", "/usr/local/bin/redis-server"), std::nullopt, std::nullopt, false,
         std::nullopt, std::nullopt,
         "A command-line program or server installed with Homebrew (/usr/local/bin/redis-server).", macosService,
         "That program stops. If it's a `brew services` server, it restarts at next login.", Safety::caution, true},

        {"/opt/homebrew server: safe, on-demand launchd",
         proc(1030, 1, me, "redis-server", "/opt/homebrew/bin/redis-server"), std::nullopt, std::nullopt, false,
         std::nullopt, std::nullopt,
         "A command-line program or server installed with Homebrew (/opt/homebrew/bin/redis-server).", onDemand,
         "That program stops. If it's a `brew services` server, it restarts at next login.", Safety::safe, true},

        {"built-in daemon under /usr/", proc(1040, 1, me, "cfprefsd", "/usr/sbin/cfprefsd"), std::nullopt, std::nullopt,
         false, std::nullopt, std::nullopt, "A built-in macOS component (/usr/sbin/cfprefsd).", macosService,
         "macOS usually restarts it immediately \xE2\x80\x94 quitting rarely saves memory.", Safety::caution, true},

        {"tool in the home folder typed in a shell", proc(1050, 800, me, "tool", "/Users/ann/dev/tool/build/tool"),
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

        {"another user's process with a hidden path and its parent gone", proc(1080, 777, 502, "x", ""), std::nullopt,
         std::nullopt, false, std::nullopt, std::nullopt, "Process at (path hidden).", "Parent PID 777.",
         "Owned by another user \xE2\x80\x94 can't be quit from here. Whatever it is doing stops.", Safety::risky,
         false},

        {"the program's own process", proc(ownPid, 1, me, "harrowfen-dev", "/opt/hf/harrowfen-dev"), std::nullopt,
         std::nullopt, false, std::nullopt, std::nullopt, "Process at /opt/hf/harrowfen-dev.", onDemand,
         "Whatever it is doing stops.", Safety::risky, false},

        {"pid 1 of the user is never offered", proc(1, 0, me, "myinit", "/opt/myinit"), std::nullopt, std::nullopt,
         false, std::nullopt, std::nullopt, "Process at /opt/myinit.", onDemand, "Whatever it is doing stops.",
         Safety::risky, false},
    };

    for (const Row& row : rows) {
        const ProcessExplanation e =
            PK::explain(row.process, row.parent ? &*row.parent : nullptr, row.responsible ? &*row.responsible : nullptr,
                        row.isApp, row.appName, row.launch ? &*row.launch : nullptr, facts);
        EXPECT_EQ(e.what, row.what) << row.about;
        EXPECT_EQ(e.who, row.who) << row.about;
        EXPECT_EQ(e.loss, row.loss) << row.about;
        EXPECT_EQ(e.safety, row.safety) << row.about;
        EXPECT_EQ(e.canQuit, row.canQuit) << row.about;
        EXPECT_EQ(e.canQuit, row.process.isQuittable(facts.uid, facts.ownPid)) << row.about;
    }
}

TEST(Explanation, WebContentInTheNameIsCaution) {
    const ProcInfo p = proc(1100, 1, me, "com.apple.WebKit.WebContent", "/opt/webkit/com.apple.WebKit.WebContent");
    const auto e = PK::explain(p, nullptr, nullptr, false, std::nullopt, nullptr, facts);
    EXPECT_EQ(e.what, "One web page/tab rendered by WebKit (Safari, Mail, or an app's web view).");
    EXPECT_EQ(e.safety, Safety::caution);
}

TEST(Explanation, EmptyHomeFolderMatchesNoPath) {
    const ProcInfo p = proc(1110, 1, me, "tool", "/opt/tool");
    const auto e = PK::explain(p, nullptr, nullptr, false, std::nullopt, nullptr, {me, ownPid, ""});
    EXPECT_EQ(e.what, "Process at /opt/tool.");
}
