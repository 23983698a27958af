#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "process/ProcessKnowledge.h"

using namespace harrowfen;
namespace PK = harrowfen::ProcessKnowledge;

TEST(KnownProcesses, FiftyNineUniqueRowsInListOrder) {
    const std::vector<std::string_view> expected = {"kernel_task",
                                                    "launchd",
                                                    "WindowServer",
                                                    "loginwindow",
                                                    "Dock",
                                                    "Finder",
                                                    "SystemUIServer",
                                                    "ControlCenter",
                                                    "mds",
                                                    "mds_stores",
                                                    "mdworker_shared",
                                                    "photoanalysisd",
                                                    "photolibraryd",
                                                    "cloudd",
                                                    "bird",
                                                    "fileproviderd",
                                                    "backupd",
                                                    "softwareupdated",
                                                    "coreaudiod",
                                                    "trustd",
                                                    "syspolicyd",
                                                    "XprotectService",
                                                    "corespotlightd",
                                                    "suggestd",
                                                    "nsurlsessiond",
                                                    "com.apple.WebKit.WebContent",
                                                    "com.apple.WebKit.GPU",
                                                    "com.apple.WebKit.Networking",
                                                    "Safari",
                                                    "Google Chrome",
                                                    "Xcode",
                                                    "SourceKitService",
                                                    "sourcekit-lsp",
                                                    "swift-frontend",
                                                    "clang",
                                                    "XCBBuildService",
                                                    "Simulator",
                                                    "launchd_sim",
                                                    "node",
                                                    "python3",
                                                    "python",
                                                    "java",
                                                    "com.docker.backend",
                                                    "com.apple.Virtualization.VirtualMachine",
                                                    "qemu-system-aarch64",
                                                    "ollama",
                                                    "Electron",
                                                    "Code Helper (Renderer)",
                                                    "Slack",
                                                    "Discord",
                                                    "Spotify",
                                                    "zoom.us",
                                                    "Mail",
                                                    "Messages",
                                                    "Photos",
                                                    "Music",
                                                    "Notes",
                                                    "Terminal",
                                                    "iTerm2"};
    ASSERT_EQ(PK::knownRows().size(), 59u);
    std::vector<std::string_view> names;
    for (const auto& row : PK::knownRows()) {
        names.push_back(row.name);
        EXPECT_FALSE(row.texts.what.empty()) << row.name;
        EXPECT_FALSE(row.texts.loss.empty()) << row.name;
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(PK::known().size(), 59u);  // every key unique
}

TEST(KnownProcesses, TrickyTextsAreByteExact) {
    struct Case {
        const char* name;
        const char* what;
        const char* loss;
    };
    // Em dash E2 80 94, ellipsis E2 80 A6, plain ASCII apostrophes.
    const std::vector<Case> cases = {
        {"kernel_task",
         "The macOS kernel. Its memory includes file caches and, when hot, it also throttles the CPU "
         "to cool the Mac.",
         "Can't be quit."},
        {"mds", "Spotlight's metadata server \xE2\x80\x94 coordinates indexing.",
         "Restarts automatically; indexing continues later."},
        {"fileproviderd", "Syncs cloud folders (iCloud Drive, Dropbox, Google Drive\xE2\x80\xA6).",
         "Cloud folders pause until it restarts."},
        {"coreaudiod", "Core Audio \xE2\x80\x94 every sound goes through it.", "Audio cuts out briefly."},
        {"trustd", "Certificate & code-signature validation.", "Restarts automatically."},
        {"com.apple.WebKit.WebContent", "One web page/tab rendered by WebKit (Safari, Mail, or an app's web view).",
         "That tab or web view shows 'page reloaded' or goes blank."},
        {"com.apple.Virtualization.VirtualMachine",
         "A virtual machine (Docker, UTM, Parallels, Xcode Cloud\xE2\x80\xA6) \xE2\x80\x94 its RAM is "
         "the guest's memory.",
         "The VM shuts down hard; unsaved data inside is lost."},
        {"launchd_sim",
         "The launchd of a booted iOS simulator \xE2\x80\x94 memory includes the whole simulated "
         "device.",
         "That simulator shuts down."},
        {"zoom.us", "Zoom client.", "Any meeting you're in ends."},
        {"iTerm2", "iTerm2 terminal.", "All shells and the commands running in them stop."},
    };
    for (const Case& c : cases) {
        auto row = PK::knownProcess(c.name);
        ASSERT_TRUE(row) << c.name;
        EXPECT_EQ(row->what, c.what) << c.name;
        EXPECT_EQ(row->loss, c.loss) << c.name;
    }
}

TEST(KnownProcesses, LookupIsWholeNameAndCaseSensitive) {
    EXPECT_EQ(PK::knownProcess("python")->what, "A Python program.");
    EXPECT_EQ(PK::knownProcess("python3")->what, "A Python program.");
    for (const char* name :
         {"Python3", "python3.11", "PYTHON", "python ", " node", "", "Chrome", "Google Chrome Helper (Renderer)"})
        EXPECT_FALSE(PK::knownProcess(name)) << name;
    EXPECT_EQ(PK::knownProcess("Code Helper (Renderer)")->what, "A VS Code window or extension host.");
}

TEST(ProtectedNames, SessionProcessesAndTheProgram) {
    const std::set<std::string, std::less<>> expected = {
        "kernel_task", "launchd", "WindowServer", "loginwindow", "SystemUIServer", "ControlCenter", "Dock", "Harrowfen",
        // Linux session processes
        "systemd", "init", "Xorg", "Xwayland", "gnome-shell", "gnome-session-binary", "kwin_wayland", "kwin_x11",
        "plasmashell", "dbus-daemon", "dbus-broker", "pipewire", "wireplumber", "pipewire-pulse", "pulseaudio", "gdm",
        "sddm", "lightdm"};
    EXPECT_EQ(PK::protectedNames(), expected);
    EXPECT_TRUE(PK::isProtected("Dock"));
    EXPECT_TRUE(PK::isProtected("Harrowfen"));
    EXPECT_FALSE(PK::isProtected("Finder"));  // known, not protected
    EXPECT_FALSE(PK::isProtected("mds"));
    EXPECT_FALSE(PK::isProtected("harrowfen"));
}

TEST(Shells, ElevenNamesCaseSensitive) {
    const std::set<std::string, std::less<>> expected = {"zsh",    "bash",     "sh",     "fish", "login",  "tmux",
                                                         "screen", "Terminal", "iTerm2", "Warp", "Ghostty"};
    EXPECT_EQ(PK::shells(), expected);
    EXPECT_TRUE(PK::isShell("Terminal") && PK::knownProcess("Terminal"));
    EXPECT_TRUE(PK::isShell("iTerm2") && PK::knownProcess("iTerm2"));
    EXPECT_FALSE(PK::isShell("ZSH"));
    EXPECT_FALSE(PK::isShell("-zsh"));
}

// Each test runs in its own process, so these threads are the tables' first users.
TEST(ProcessTables, FirstUseFromManyThreadsBuildsOneTable) {
    constexpr int threadCount = 8;
    std::vector<const void*> seen(threadCount * 3);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back([&seen, i] {
            seen[i * 3] = &PK::known();
            seen[i * 3 + 1] = &PK::shells();
            seen[i * 3 + 2] = &PK::protectedNames();
        });
    for (auto& thread : threads) thread.join();
    for (int i = 1; i < threadCount; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(seen[i * 3 + k], seen[k]);
    EXPECT_EQ(PK::known().size(), 59u);
    EXPECT_EQ(PK::shells().size(), 11u);
}
