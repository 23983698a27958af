/*
 * Unit tests for the process knowledge tables, checked only through their public lookups. They
 * cover the macOS rows (order, uniqueness, exact UTF-8 texts, case-sensitive whole-name lookup)
 * and the Linux rows found through knownProcessOf with an optional parent process. They also cover
 * the protected-name and shell sets. Finally, eight threads make their first calls at once and
 * must all get the same table objects. Every test calls PK functions directly, so no test relies
 * on state set up by another.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "process/ProcessKnowledge.h"

using namespace harrowfen;
namespace PK = harrowfen::ProcessKnowledge;

// Checks knownRows() three ways at once. It must have exactly 59 entries, each with a non-empty
// what and loss text. Their names must match the expected list element for element, so a reordered
// or renamed row fails here. Comparing with the size of known() then shows that no two rows share
// a name, since duplicates would give fewer keys.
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
    // ASSERT rather than EXPECT, so a wrong row count stops the test before the name comparison
    // prints a long, unhelpful diff.
    ASSERT_EQ(PK::knownRows().size(), 59u);
    std::vector<std::string_view> names;
    for (const auto& row : PK::knownRows()) {
        names.push_back(row.name);
        // Streaming row.name into the failure message names the offending row when one of its
        // texts is empty.
        EXPECT_FALSE(row.texts.what.empty()) << row.name;
        EXPECT_FALSE(row.texts.loss.empty()) << row.name;
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(PK::known().size(), 59u);  // every key unique
}

// Compares full texts byte for byte for the rows most likely to be mangled. They hold multi-byte
// UTF-8 punctuation written as escapes, ampersands, slashes, parentheses and apostrophes. Adjacent
// string literals are joined at compile time, so a split literal must still equal the stored text
// with no added spaces.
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
    // ASSERT_TRUE stops on a missing row before row-> is dereferenced. EXPECT_EQ compares a
    // string_view-like what or loss against a const char*, so the whole string must match, not
    // just a prefix.
    for (const Case& c : cases) {
        auto row = PK::knownProcess(c.name);
        ASSERT_TRUE(row) << c.name;
        EXPECT_EQ(row->what, c.what) << c.name;
        EXPECT_EQ(row->loss, c.loss) << c.name;
    }
}

// Both "python" and "python3" must map to the same what text, but any variation must find nothing.
// That covers a different case, a version suffix, surrounding spaces, the empty string, a shorter
// form of a longer name and a longer form of a listed name. On macOS lookup, knownProcess matches
// the exact, case-sensitive whole name only.
TEST(KnownProcesses, LookupIsWholeNameAndCaseSensitive) {
    EXPECT_EQ(PK::knownProcess("python")->what, "A Python program.");
    EXPECT_EQ(PK::knownProcess("python3")->what, "A Python program.");
    for (const char* name :
         {"Python3", "python3.11", "PYTHON", "python ", " node", "", "Chrome", "Google Chrome Helper (Renderer)"})
        EXPECT_FALSE(PK::knownProcess(name)) << name;
    // A name with spaces and parentheses is still one whole key and must match exactly.
    EXPECT_EQ(PK::knownProcess("Code Helper (Renderer)")->what, "A VS Code window or extension host.");
}

namespace {

// Builds a minimal Linux ProcInfo for the lookups below, with uid fixed at 1000 and path set to
// /usr/bin/ followed by the name. responsiblePID is the process's own pid, so no other process is
// named as responsible. ppid defaults to 1 unless the caller names a parent. The anonymous
// namespace keeps the helper local to this test file.
ProcInfo linuxProcess(std::int32_t pid, std::string name, std::int32_t ppid = 1) {
    ProcInfo p;
    p.pid = pid;
    p.ppid = ppid;
    p.uid = 1000;
    p.name = std::move(name);
    // p.name is read after the move into it, so the path uses the stored name, not the moved-from
    // argument.
    p.path = "/usr/bin/" + p.name;
    p.responsiblePID = pid;
    return p;
}

}  // namespace

// The Linux processes a desktop runs find their rows by their real names
// (families by their start), in the same voice, with what quitting really does.
TEST(LinuxProcesses, EveryNamedProcessFindsItsRow) {
    // One expected lookup result. The same name can appear in more than one case with a different
    // pid or parentName, so each case is keyed by the full triple, not by the name alone.
    struct Case {
        std::int32_t pid;
        const char* name;
        const char* parentName;  // a parent of this name, or none
        const char* what;
        const char* loss;
    };
    // The two systemd cases differ only in pid (1 versus 1205), so the lookup is expected to tell
    // pid 1 apart from other processes of that name. Cases with parentName equal to their own name
    // expect the child texts of a row instead of the main-process texts. Cases such as
    // "python3.11" and "gsd-media-keys" show names that match a row by how they begin.
    const std::vector<Case> cases = {
        {1, "systemd", nullptr,
         "systemd, the init system \xE2\x80\x94 the first process; it starts and supervises every system service.",
         "Can't be quit."},
        {1205, "systemd", nullptr,
         "Your session's service manager (systemd --user) \xE2\x80\x94 it starts and supervises your desktop's "
         "background services.",
         "Every service of your session stops; the desktop breaks until you log in again."},
        {1300, "gnome-session-binary", nullptr, "Manages your GNOME login session.", "Quitting logs you out."},
        {1301, "gnome-session-ctl", nullptr, "Manages your GNOME login session.", "Quitting logs you out."},
        {1302, "ksmserver", nullptr, "KDE Plasma's session manager \xE2\x80\x94 saves and restores your session.",
         "Quitting logs you out."},
        {1303, "plasma_session", nullptr,
         "Starts KDE Plasma's session \xE2\x80\x94 the desktop and your autostart apps.", "Quitting logs you out."},
        {1304, "startplasma-wayland", nullptr, "Starts and holds KDE Plasma's session.", "Quitting logs you out."},
        {1305, "Xorg", nullptr,
         "The X display server \xE2\x80\x94 draws every window on screen. Grows with displays, windows and "
         "transparency.",
         "Quitting logs you out instantly."},
        {1306, "Xwayland", nullptr, "Runs X11 apps on your Wayland desktop.", "Every X11 app closes at once."},
        {1307, "gnome-shell", nullptr,
         "The GNOME desktop: top bar, overview and window management \xE2\x80\x94 on Wayland also the display "
         "server.",
         "On Wayland quitting logs you out; on X11 it restarts after a blink."},
        {1308, "kwin_wayland", nullptr, "KDE's window manager and the display server of the Wayland desktop.",
         "Every window goes; depending on the Plasma version it restarts or logs you out."},
        {1309, "kwin_x11", nullptr, "KDE's window manager \xE2\x80\x94 window borders, effects and switching.",
         "Windows lose their borders and effects until it starts again."},
        {1310, "plasmashell", nullptr, "KDE Plasma's desktop shell \xE2\x80\x94 panels, desktop and widgets.",
         "Panels, widgets and the desktop vanish until it starts again."},
        {1311, "pipewire", nullptr, "PipeWire \xE2\x80\x94 sound and screen sharing go through it.",
         "Sound and screen sharing cut out; it starts again when an app next needs it."},
        {1312, "wireplumber", nullptr, "PipeWire's session manager \xE2\x80\x94 picks devices and connects sound.",
         "New sound streams and devices aren't connected until it starts again."},
        {1313, "pipewire-pulse", nullptr,
         "PipeWire's PulseAudio service \xE2\x80\x94 sound for apps that speak PulseAudio.",
         "Those apps lose sound; it starts again when an app next needs it."},
        {1314, "pulseaudio", nullptr, "The PulseAudio sound server \xE2\x80\x94 every sound goes through it.",
         "Sound cuts out; it starts again when an app next plays sound."},
        {1315, "dbus-daemon", nullptr,
         "The message bus \xE2\x80\x94 apps and desktop services talk to each other through it.",
         "Apps and services lose contact with each other; the desktop stops working properly."},
        {1316, "dbus-broker-launch", nullptr,
         "The message bus \xE2\x80\x94 apps and desktop services talk to each other through it.",
         "Apps and services lose contact with each other; the desktop stops working properly."},
        {1317, "NetworkManager", nullptr, "Manages your network connections \xE2\x80\x94 Wi-Fi, Ethernet and VPN.",
         "Wi-Fi and network settings stop responding until it starts again."},
        {1318, "gvfsd", nullptr,
         "GVfs \xE2\x80\x94 the file manager's access to the Trash, network shares, phones and other locations.",
         "Open network and device locations disconnect; it starts again when needed."},
        {1319, "gvfs-udisks2-volume-monitor", nullptr,
         "GVfs \xE2\x80\x94 the file manager's access to the Trash, network shares, phones and other locations.",
         "Open network and device locations disconnect; it starts again when needed."},
        {1320, "xdg-desktop-portal-gnome", nullptr,
         "A desktop portal \xE2\x80\x94 lets apps (Flatpak and Snap ones above all) open files, take screenshots "
         "and share the screen.",
         "File pickers and screen sharing in those apps fail until it starts again, when an app next asks."},
        {1321, "tracker-miner-fs-3", nullptr,
         "GNOME's file indexer \xE2\x80\x94 reads your files so search can find them.",
         "Indexing pauses until it starts again, at next login or when a search needs it."},
        {1322, "localsearch-3", nullptr, "GNOME's file indexer \xE2\x80\x94 reads your files so search can find them.",
         "Indexing pauses until it starts again, at next login or when a search needs it."},
        {1323, "baloo_file", nullptr,
         "KDE's file indexer (Baloo) \xE2\x80\x94 reads your files so search can find them.",
         "Indexing pauses until next login."},
        {1324, "evolution-source-registry", nullptr,
         "Evolution Data Server \xE2\x80\x94 keeps your calendars, contacts and reminders for the desktop.",
         "Calendar and contact lookups pause; it starts again when needed."},
        {1325, "gsd-media-keys", nullptr,
         "A GNOME settings daemon \xE2\x80\x94 applies one part of your settings (power, keyboard, displays, "
         "sound\xE2\x80\xA6).",
         "That part of your settings stops working until next login."},
        {1326, "packagekitd", nullptr, "PackageKit \xE2\x80\x94 installs and updates software for the software centre.",
         "Installs and updates in progress stop; it starts again when needed."},
        {1327, "snapd", nullptr, "The Snap service \xE2\x80\x94 installs and updates Snap packages.",
         "Snap installs and updates stop until it starts again, when needed; running Snap apps keep running."},
        {1328, "dockerd", nullptr, "The Docker engine.",
         "All containers stop, unless live restore is on; docker commands fail until it starts again."},
        {1329, "containerd", nullptr, "The container runtime under Docker and Kubernetes.",
         "Running containers keep running, but none can be started or stopped until it starts again."},
        {1330, "firefox", nullptr, "Firefox's main browser process.",
         "All Firefox windows close (tabs are restored on next start if enabled)."},
        {1331, "firefox", "firefox",
         "A Firefox content process \xE2\x80\x94 the pages of one or more tabs, or an extension.",
         "Those tabs crash and offer to reload."},
        {1332, "chrome", nullptr, "Chrome's main browser process.", "All Chrome windows close."},
        {1333, "chrome", "chrome",
         "A Chrome renderer, GPU or utility process \xE2\x80\x94 one or more tabs, extensions or services.",
         "Those tabs crash and show a reload prompt."},
        {1334, "chromium", nullptr, "Chromium's main browser process.", "All Chromium windows close."},
        {1335, "code", nullptr, "VS Code's main process.", "All VS Code windows close; unsaved changes may be lost."},
        {1336, "code", "code", "A VS Code window, extension host or helper.",
         "That VS Code window crashes and offers to reopen."},
        {1337, "java", nullptr, "A Java program \xE2\x80\x94 often Gradle, Android Studio's daemon or a server.",
         "The Java program stops (e.g. the Gradle daemon restarts on next build)."},
        {1338, "node", nullptr, "A Node.js program \xE2\x80\x94 dev server, bundler, language server or CLI tool.",
         "Whatever script it's running stops (dev server, watcher, build)."},
        {1339, "python3", nullptr, "A Python program.", "The script stops."},
        {1340, "python3.11", nullptr, "A Python program.", "The script stops."},
        {1341, "python", nullptr, "A Python program.", "The script stops."},
        {1342, "qemu-system-x86_64", nullptr, "A QEMU virtual machine.", "The VM shuts down hard."},
        {1343, "bird", nullptr, "BIRD, the Internet routing daemon.",
         "The routes it announced are withdrawn until it starts again."},
    };
    // For each case, build the process and, if asked, a parent with pid 900. Then check the what
    // and loss texts returned for that pairing.
    for (const Case& c : cases) {
        // The parent always gets pid 900, so a process with a named parent gets ppid 900 to point
        // at it. Otherwise ppid stays 1, the helper's default.
        const ProcInfo process = linuxProcess(c.pid, c.name, c.parentName ? 900 : 1);
        // The parent lives in an optional for the whole loop body, so the pointer passed on the
        // next line stays valid for the call.
        const std::optional<ProcInfo> parent =
            c.parentName ? std::optional(linuxProcess(900, c.parentName)) : std::nullopt;
        // Passes the parent's address or nullptr when there is none. The last argument is 1000,
        // the same value linuxProcess puts in uid.
        const auto row = PK::knownProcessOf(process, parent ? &*parent : nullptr, 1000);
        ASSERT_TRUE(row) << c.name;
        EXPECT_EQ(row->what, c.what) << c.name;
        EXPECT_EQ(row->loss, c.loss) << c.name;
    }
    // A parent of another name leaves the main process's texts; a name that
    // merely begins like a whole-name row finds nothing.
    const ProcInfo bash = linuxProcess(900, "bash");
    // The process's ppid is 900 and bash's pid is 900, so the parent link itself is consistent.
    // Only the parent's name differs, and the test expects the main-process text.
    EXPECT_EQ(PK::knownProcessOf(linuxProcess(1400, "firefox", 900), &bash, 1000)->what,
              "Firefox's main browser process.");
    // Each name differs from a matching row by an extra suffix ("chromex"), by case ("Code"), or
    // by being a stem or relative of a listed name. Every one of them must find no row.
    for (const char* name : {"chromex", "Code", "systemd-journald", "pipewire-media", "gsd", "python2.7", "evolution"})
        EXPECT_FALSE(PK::knownProcessOf(linuxProcess(1401, name), nullptr, 1000)) << name;
    // The macOS rows stay, for the names no Linux row has.
    EXPECT_EQ(PK::knownProcessOf(linuxProcess(1402, "Dock"), nullptr, 1000)->what,
              "The Dock, Launchpad, Mission Control and desktop spaces.");
}

// Walks every Linux row's main texts and, where present, its child texts. Both what and loss must
// be non-empty and contain none of the listed macOS-only words. The second test half checks that
// the listed session process names count as protected.
TEST(LinuxProcesses, RowsSayNothingAboutMacOSAndSessionProcessesStayProtected) {
    for (const PK::LinuxRow& row : PK::linuxRows()) {
        // The initializer list holds two pointers. The second is nullptr when the row has no
        // child, and the next line skips it, so an absent child is never dereferenced.
        for (const PK::KnownProcess* texts : {&row.texts, row.child ? &*row.child : nullptr}) {
            if (!texts) continue;
            EXPECT_FALSE(texts->what.empty() || texts->loss.empty()) << row.name;
            for (std::string_view word : {"macOS", "launchd", "Homebrew", "iCloud", "Spotlight", "Finder"}) {
                // find returns npos only when the word is absent. The search is case-sensitive, so
                // only these exact spellings are caught.
                EXPECT_EQ(texts->what.find(word), std::string_view::npos) << row.name;
                EXPECT_EQ(texts->loss.find(word), std::string_view::npos) << row.name;
            }
        }
    }
    // The protected names listed here and the row names are separate sets. "dbus-broker" is
    // protected while the row is keyed "dbus-broker-launch", and "gnome-session-ctl" has a row but
    // is not on this list.
    for (const char* name :
         {"systemd", "gnome-session-binary", "Xorg", "Xwayland", "gnome-shell", "kwin_wayland", "kwin_x11",
          "plasmashell", "pipewire", "wireplumber", "pipewire-pulse", "pulseaudio", "dbus-daemon", "dbus-broker"})
        EXPECT_TRUE(PK::isProtected(name)) << name;
    EXPECT_FALSE(PK::isProtected("gnome-session-b"));  // only the real name counts
}

// protectedNames() must equal the expected set exactly, so adding or removing a name fails here.
// The std::less<> comparator is transparent, which allows lookups by string_view or const char*
// without building a std::string.
TEST(ProtectedNames, SessionProcessesAndTheProgram) {
    const std::set<std::string, std::less<>> expected = {
        "kernel_task", "launchd", "WindowServer", "loginwindow", "SystemUIServer", "ControlCenter", "Dock", "Harrowfen",
        // Linux session processes
        "systemd", "init", "Xorg", "Xwayland", "gnome-shell", "gnome-session-binary", "kwin_wayland", "kwin_x11",
        "plasmashell", "dbus-daemon", "dbus-broker", "pipewire", "wireplumber", "pipewire-pulse", "pulseaudio", "gdm",
        "sddm", "lightdm"};
    EXPECT_EQ(PK::protectedNames(), expected);
    // The program's own name is protected with its exact capitalisation. The all-lowercase form
    // tested below is not, so matching is case-sensitive.
    EXPECT_TRUE(PK::isProtected("Dock"));
    EXPECT_TRUE(PK::isProtected("Harrowfen"));
    // Having a knowledge row does not make a name protected. Both "Finder" and "mds" have rows,
    // yet isProtected returns false for them.
    EXPECT_FALSE(PK::isProtected("Finder"));  // known, not protected
    EXPECT_FALSE(PK::isProtected("mds"));
    EXPECT_FALSE(PK::isProtected("harrowfen"));
}

// shells() must equal the eleven-name set exactly. Two names, "Terminal" and "iTerm2", are both
// shells and known macOS rows. The set and the rows are consulted independently.
TEST(Shells, ElevenNamesCaseSensitive) {
    const std::set<std::string, std::less<>> expected = {"zsh",    "bash",     "sh",     "fish", "login",  "tmux",
                                                         "screen", "Terminal", "iTerm2", "Warp", "Ghostty"};
    EXPECT_EQ(PK::shells(), expected);
    EXPECT_TRUE(PK::isShell("Terminal") && PK::knownProcess("Terminal"));
    EXPECT_TRUE(PK::isShell("iTerm2") && PK::knownProcess("iTerm2"));
    // Matching is exact and case-sensitive. An upper-case name is rejected, and a leading dash is
    // not stripped before the lookup.
    EXPECT_FALSE(PK::isShell("ZSH"));
    EXPECT_FALSE(PK::isShell("-zsh"));
}

// Each test runs in its own process, so these threads are the tables' first users.
TEST(ProcessTables, FirstUseFromManyThreadsBuildsOneTable) {
    // Eight threads each record three table addresses, giving 24 slots.
    constexpr int threadCount = 8;
    // seen is sized before any thread starts, so it never reallocates while the threads write.
    // Each thread writes only its own three slots, so no two threads touch the same element.
    std::vector<const void*> seen(threadCount * 3);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
        threads.emplace_back([&seen, i] {
            // Slot i*3+k holds table k as seen by thread i. For example, thread 5 writes slots 15,
            // 16 and 17, and these are later compared with slots 0, 1 and 2 from thread 0.
            seen[i * 3] = &PK::known();
            seen[i * 3 + 1] = &PK::shells();
            seen[i * 3 + 2] = &PK::protectedNames();
        });
    // Joining every thread before reading seen makes all the writes visible to the checks below.
    for (auto& thread : threads) thread.join();
    // Starts at i = 1 and compares each thread's three addresses with thread 0's. Any thread that
    // got a different table object would fail, which would show the tables were built more than
    // once.
    for (int i = 1; i < threadCount; ++i)
        for (int k = 0; k < 3; ++k) EXPECT_EQ(seen[i * 3 + k], seen[k]);
    // After the concurrent first use, the tables must still have their full sizes of 59 known rows
    // and 11 shells. This shows that the racing threads did not leave a table partly filled.
    EXPECT_EQ(PK::known().size(), 59u);
    EXPECT_EQ(PK::shells().size(), 11u);
}
