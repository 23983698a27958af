/*
 * Holds the built-in process tables and the lookups over them: 59 well-known names, 41 Linux names
 * where some rows match by prefix and some carry texts for a child of a same-named parent, and
 * eleven shell and terminal names. Compile-time checks reject repeated names in both tables and an
 * empty name in the Linux table. The arrays are constexpr, and the map and set built from them are
 * function-local statics filled on first call, so every returned span, view and pointer stays
 * valid for the whole program. knownProcessOf tries the Linux table first, after renaming a
 * systemd that is not PID 1, then the well-known map.
 */
#include "process/ProcessKnowledge.h"

#include <array>

namespace harrowfen::ProcessKnowledge {

namespace {

// Texts are stored as the user reads them: "—" is an em dash and "…" an
// ellipsis, both UTF-8.
constexpr std::array<KnownRow, 59> rows = {{
    {"kernel_task",
     {"The macOS kernel. Its memory includes file caches and, when hot, it also throttles the CPU to cool the Mac.",
      "Can't be quit."}},
    {"launchd", {"The first process; it starts and supervises every other process and service.", "Can't be quit."}},
    {"WindowServer",
     {"Draws everything on screen and composites all windows. Grows with displays, windows and transparency.",
      "Quitting logs you out instantly."}},
    {"loginwindow", {"Manages your login session.", "Quitting logs you out."}},
    {"Dock", {"The Dock, Launchpad, Mission Control and desktop spaces.", "Restarts automatically after a blink."}},
    {"Finder", {"The Finder file browser and desktop icons.", "Restarts automatically; open Finder windows close."}},
    {"SystemUIServer", {"Menu-bar extras like clock and volume.", "Restarts automatically."}},
    {"ControlCenter", {"Control Center and many menu-bar icons.", "Restarts automatically."}},
    {"mds",
     {"Spotlight's metadata server — coordinates indexing.", "Restarts automatically; indexing continues later."}},
    {"mds_stores", {"Spotlight index database. Busy after big file changes or OS updates.", "Restarts automatically."}},
    {"mdworker_shared", {"Spotlight importer that reads files to index them.", "Restarts automatically when needed."}},
    {"photoanalysisd",
     {"Analyses your photo library for faces, scenes and Memories.", "Restarts later; analysis resumes."}},
    {"photolibraryd", {"Manages access to the Photos library.", "Photos and pickers may glitch until it restarts."}},
    {"cloudd", {"iCloud sync engine.", "Syncing pauses until it restarts."}},
    {"bird", {"iCloud Drive file sync daemon.", "iCloud Drive syncing pauses until it restarts."}},
    {"fileproviderd",
     {"Syncs cloud folders (iCloud Drive, Dropbox, Google Drive…).", "Cloud folders pause until it restarts."}},
    {"backupd", {"Time Machine backup engine.", "The current backup is interrupted."}},
    {"softwareupdated", {"Checks for and downloads macOS updates.", "Restarts automatically."}},
    {"coreaudiod", {"Core Audio — every sound goes through it.", "Audio cuts out briefly."}},
    {"trustd", {"Certificate & code-signature validation.", "Restarts automatically."}},
    {"syspolicyd", {"Gatekeeper — checks apps you open are safe.", "Restarts automatically."}},
    {"XprotectService", {"XProtect antimalware scanning.", "Restarts automatically."}},
    {"corespotlightd", {"Indexes app content (messages, notes) for Spotlight.", "Restarts automatically."}},
    {"suggestd", {"Siri Suggestions — learns from mail, messages and apps.", "Restarts automatically."}},
    {"nsurlsessiond", {"Performs background downloads for apps and the system.", "Background downloads pause."}},
    {"com.apple.WebKit.WebContent",
     {"One web page/tab rendered by WebKit (Safari, Mail, or an app's web view).",
      "That tab or web view shows 'page reloaded' or goes blank."}},
    {"com.apple.WebKit.GPU", {"WebKit's graphics process for web pages.", "Web pages flash and redraw."}},
    {"com.apple.WebKit.Networking",
     {"WebKit's network process for web pages.", "Web pages lose connection and reload."}},
    {"Safari", {"Apple's web browser.", "Open tabs close (restored on next launch if enabled)."}},
    {"Google Chrome", {"Chrome's main browser process.", "All Chrome windows close."}},
    {"Xcode", {"Apple's IDE.", "Unsaved code changes may be lost; running builds stop."}},
    {"SourceKitService",
     {"Xcode's code-completion and syntax-highlighting engine. Notorious for using lots of RAM on big projects.",
      "Xcode restarts it; autocomplete pauses a moment."}},
    {"sourcekit-lsp", {"Swift language server for editors like VS Code / Cursor.", "Code intelligence restarts."}},
    {"swift-frontend", {"The Swift compiler, compiling a file right now.", "The current build fails."}},
    {"clang", {"The C/Objective-C compiler, compiling right now.", "The current build fails."}},
    {"XCBBuildService", {"Xcode's build system.", "Current builds stop; restarts on next build."}},
    {"Simulator", {"The iOS Simulator app.", "Running simulators shut down."}},
    {"launchd_sim",
     {"The launchd of a booted iOS simulator — memory includes the whole simulated device.",
      "That simulator shuts down."}},
    {"node",
     {"A Node.js program — dev server, bundler, language server or CLI tool.",
      "Whatever script it's running stops (dev server, watcher, build)."}},
    {"python3", {"A Python program.", "The script stops."}},
    {"python", {"A Python program.", "The script stops."}},
    {"java",
     {"A Java program — often Gradle, Android Studio's daemon or a server.",
      "The Java program stops (e.g. the Gradle daemon restarts on next build)."}},
    {"com.docker.backend", {"Docker Desktop's engine.", "All containers stop."}},
    {"com.apple.Virtualization.VirtualMachine",
     {"A virtual machine (Docker, UTM, Parallels, Xcode Cloud…) — its RAM is the guest's memory.",
      "The VM shuts down hard; unsaved data inside is lost."}},
    {"qemu-system-aarch64", {"A QEMU virtual machine.", "The VM shuts down hard."}},
    {"ollama", {"Ollama local-AI server; holds loaded models in RAM.", "Models unload; restarts on next request."}},
    {"Electron", {"An Electron app's main process.", "The app closes."}},
    {"Code Helper (Renderer)", {"A VS Code window or extension host.", "That VS Code window reloads."}},
    {"Slack", {"Slack desktop app.", "Slack closes; nothing is lost."}},
    {"Discord", {"Discord desktop app.", "Discord closes; nothing is lost."}},
    {"Spotify", {"Spotify desktop app.", "Music stops."}},
    {"zoom.us", {"Zoom client.", "Any meeting you're in ends."}},
    {"Mail", {"Apple Mail.", "Unsent drafts are auto-saved; Mail closes."}},
    {"Messages", {"Apple Messages.", "Messages closes; nothing is lost."}},
    {"Photos", {"Apple Photos.", "Photos closes; edits in progress may be lost."}},
    {"Music", {"Apple Music.", "Playback stops."}},
    {"Notes", {"Apple Notes.", "Notes are saved automatically."}},
    {"Terminal", {"Apple Terminal.", "All shells and the commands running in them stop."}},
    {"iTerm2", {"iTerm2 terminal.", "All shells and the commands running in them stop."}},
}};

// Quit consequences are what happens on a systemd desktop; "starts again"
// only where something does start it again (socket or D-Bus activation, the
// session, the next login).
constexpr KnownProcess kGnomeSession{"Manages your GNOME login session.", "Quitting logs you out."};
// Shared by both message-bus rows, one whole-name and one prefix, so the two bus programs give the
// same texts.
constexpr KnownProcess kMessageBus{
    "The message bus \u2014 apps and desktop services talk to each other through it.",
    "Apps and services lose contact with each other; the desktop stops working properly."};
// Shared by three prefix rows, so each indexer program and its variant names get the same texts.
constexpr KnownProcess kFileIndexer{"GNOME's file indexer \u2014 reads your files so search can find them.",
                                    "Indexing pauses until it starts again, at next login or when a search needs it."};
// Main and child texts shared by three whole-name browser rows; a browser process whose parent has
// the same name takes kFirefoxChild instead.
constexpr KnownProcess kFirefox{"Firefox's main browser process.",
                                "All Firefox windows close (tabs are restored on next start if enabled)."};
constexpr KnownProcess kFirefoxChild{"A Firefox content process \u2014 the pages of one or more tabs, or an extension.",
                                     "Those tabs crash and offer to reload."};

// Searched by linuxRow in two passes: whole-name rows first, then prefix rows in table order with
// the first match winning, so a prefix row only sees names no whole-name row claims. The two
// service-manager rows hold names with spaces that no process carries; only knownProcessOf reaches
// them, by renaming a systemd process.
constexpr std::array<LinuxRow, 41> linuxTable = {{
    // The init system and the session
    {"systemd",
     false,
     {"systemd, the init system \u2014 the first process; it starts and supervises every system service.",
      "Can't be quit."},
     std::nullopt},
    {userServiceManager,
     false,
     {"Your session's service manager (systemd --user) \u2014 it starts and supervises your desktop's background "
      "services.",
      "Every service of your session stops; the desktop breaks until you log in again."},
     std::nullopt},
    {otherServiceManager,
     false,
     {"The service manager (systemd --user) of another account \u2014 it starts and supervises that account's "
      "background services, such as the login screen's.",
      "Every service of that account's session stops."},
     std::nullopt},
    {"gnome-session", true, kGnomeSession, std::nullopt},
    {"ksmserver",
     false,
     {"KDE Plasma's session manager \u2014 saves and restores your session.", "Quitting logs you out."},
     std::nullopt},
    {"plasma_session",
     false,
     {"Starts KDE Plasma's session \u2014 the desktop and your autostart apps.", "Quitting logs you out."},
     std::nullopt},
    {"startplasma", true, {"Starts and holds KDE Plasma's session.", "Quitting logs you out."}, std::nullopt},
    // Display servers and desktop shells
    {"Xorg",
     false,
     {"The X display server \u2014 draws every window on screen. Grows with displays, windows and transparency.",
      "Quitting logs you out instantly."},
     std::nullopt},
    {"Xwayland", false, {"Runs X11 apps on your Wayland desktop.", "Every X11 app closes at once."}, std::nullopt},
    {"gnome-shell",
     false,
     {"The GNOME desktop: top bar, overview and window management \u2014 on Wayland also the display server.",
      "On Wayland quitting logs you out; on X11 it restarts after a blink."},
     std::nullopt},
    {"kwin_wayland",
     false,
     {"KDE's window manager and the display server of the Wayland desktop.",
      "Every window goes; depending on the Plasma version it restarts or logs you out."},
     std::nullopt},
    {"kwin_x11",
     false,
     {"KDE's window manager \u2014 window borders, effects and switching.",
      "Windows lose their borders and effects until it starts again."},
     std::nullopt},
    {"plasmashell",
     false,
     {"KDE Plasma's desktop shell \u2014 panels, desktop and widgets.",
      "Panels, widgets and the desktop vanish until it starts again."},
     std::nullopt},
    // Sound
    {"pipewire",
     false,
     {"PipeWire \u2014 sound and screen sharing go through it.",
      "Sound and screen sharing cut out; it starts again when an app next needs it."},
     std::nullopt},
    {"wireplumber",
     false,
     {"PipeWire's session manager \u2014 picks devices and connects sound.",
      "New sound streams and devices aren't connected until it starts again."},
     std::nullopt},
    {"pipewire-pulse",
     false,
     {"PipeWire's PulseAudio service \u2014 sound for apps that speak PulseAudio.",
      "Those apps lose sound; it starts again when an app next needs it."},
     std::nullopt},
    {"pulseaudio",
     false,
     {"The PulseAudio sound server \u2014 every sound goes through it.",
      "Sound cuts out; it starts again when an app next plays sound."},
     std::nullopt},
    // Desktop services
    {"dbus-daemon", false, kMessageBus, std::nullopt},
    {"dbus-broker", true, kMessageBus, std::nullopt},
    {"NetworkManager",
     false,
     {"Manages your network connections \u2014 Wi-Fi, Ethernet and VPN.",
      "Wi-Fi and network settings stop responding until it starts again."},
     std::nullopt},
    {"gvfs",
     true,
     {"GVfs \u2014 the file manager's access to the Trash, network shares, phones and other locations.",
      "Open network and device locations disconnect; it starts again when needed."},
     std::nullopt},
    {"xdg-desktop-portal",
     true,
     {"A desktop portal \u2014 lets apps (Flatpak and Snap ones above all) open files, take screenshots and share "
      "the screen.",
      "File pickers and screen sharing in those apps fail until it starts again, when an app next asks."},
     std::nullopt},
    {"tracker-miner-fs", true, kFileIndexer, std::nullopt},
    {"tracker-extract", true, kFileIndexer, std::nullopt},
    {"localsearch", true, kFileIndexer, std::nullopt},
    {"baloo_file",
     true,
     {"KDE's file indexer (Baloo) \u2014 reads your files so search can find them.",
      "Indexing pauses until next login."},
     std::nullopt},
    {"evolution-",
     true,
     {"Evolution Data Server \u2014 keeps your calendars, contacts and reminders for the desktop.",
      "Calendar and contact lookups pause; it starts again when needed."},
     std::nullopt},
    {"gsd-",
     true,
     {"A GNOME settings daemon \u2014 applies one part of your settings (power, keyboard, displays, sound\u2026).",
      "That part of your settings stops working until next login."},
     std::nullopt},
    // Package and container services
    {"packagekitd",
     false,
     {"PackageKit \u2014 installs and updates software for the software centre.",
      "Installs and updates in progress stop; it starts again when needed."},
     std::nullopt},
    {"snapd",
     false,
     {"The Snap service \u2014 installs and updates Snap packages.",
      "Snap installs and updates stop until it starts again, when needed; running Snap apps keep running."},
     std::nullopt},
    {"dockerd",
     false,
     {"The Docker engine.",
      "All containers stop, unless live restore is on; docker commands fail until it starts "
      "again."},
     std::nullopt},
    {"containerd",
     false,
     {"The container runtime under Docker and Kubernetes.",
      "Running containers keep running, but none can be started or stopped until it starts again."},
     std::nullopt},
    {"bird",
     false,
     {"BIRD, the Internet routing daemon.", "The routes it announced are withdrawn until it starts again."},
     std::nullopt},
    // What a developer runs (node, java and python have rows in the known table)
    {"firefox", false, kFirefox, kFirefoxChild},
    {"firefox-esr", false, kFirefox, kFirefoxChild},
    {"firefox-bin", false, kFirefox, kFirefoxChild},
    {"chrome",
     false,
     {"Chrome's main browser process.", "All Chrome windows close."},
     KnownProcess{"A Chrome renderer, GPU or utility process \u2014 one or more tabs, extensions or services.",
                  "Those tabs crash and show a reload prompt."}},
    {"chromium",
     false,
     {"Chromium's main browser process.", "All Chromium windows close."},
     KnownProcess{"A Chromium renderer, GPU or utility process \u2014 one or more tabs, extensions or services.",
                  "Those tabs crash and show a reload prompt."}},
    {"code",
     false,
     {"VS Code's main process.", "All VS Code windows close; unsaved changes may be lost."},
     KnownProcess{"A VS Code window, extension host or helper.", "That VS Code window crashes and offers to reopen."}},
    // Debian's interpreter is named with its version ("python3.11").
    {"python3.", true, {"A Python program.", "The script stops."}, std::nullopt},
    {"qemu-system-", true, {"A QEMU virtual machine.", "The VM shuts down hard."}, std::nullopt},
}};

// Runs at compile time. An empty name means the array's count exceeds its initialisers, since
// surplus rows are value-initialised; such a row marked prefix would also match every name,
// because every view starts with an empty one.
constexpr bool linuxNamesAreUnique() {
    for (const LinuxRow& row : linuxTable)
        if (row.name.empty()) return false;  // a row the list left out
    // Pairwise, 41·40/2 = 820 comparisons; a repeated name fails the build whatever its prefix
    // flag, since with equal flags linuxRow would never return the later row.
    for (std::size_t i = 0; i < linuxTable.size(); ++i)
        for (std::size_t j = i + 1; j < linuxTable.size(); ++j)
            if (linuxTable[i].name == linuxTable[j].name) return false;
    return true;
}
static_assert(linuxNamesAreUnique(), "a process name appears twice in the Linux table, or a row is missing");

// Source of shells(); the count equals the eleven names listed, and a surplus slot would put an
// empty name into the set.
constexpr std::array<std::string_view, 11> shellNames = {
    "zsh", "bash", "sh", "fish", "login", "tmux", "screen", "Terminal", "iTerm2", "Warp", "Ghostty",
};

// Only repeats are checked here: map emplace in known() would keep the first row of a repeated
// name and drop the second without notice.
constexpr bool namesAreUnique() {
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (rows[i].name == rows[j].name) return false;
    return true;
}
static_assert(namesAreUnique(), "a process name appears twice in the known table");

}  // namespace

// Views the constexpr array directly, in table order, for the program's whole lifetime.
std::span<const KnownRow> knownRows() { return rows; }

// Ordered by name; the keys view the static rows array, so they never dangle and no text is
// copied.
const std::map<std::string_view, KnownProcess>& known() {
    // Function-local statics are initialised exactly once, also under a race
    // between two first users.
    static const std::map<std::string_view, KnownProcess> table = [] {
        std::map<std::string_view, KnownProcess> map;
        // Every row gets its own entry, since namesAreUnique rules out a second emplace of the
        // same name.
        for (const KnownRow& row : rows) map.emplace(row.name, row.texts);
        return map;
    }();
    return table;
}

// Exact, case-sensitive lookup: "Finder" is found, "finder" and "Finder " are not.
std::optional<KnownProcess> knownProcess(std::string_view name) {
    const auto& table = known();
    auto found = table.find(name);
    if (found == table.end()) return std::nullopt;
    // Copies only the two views; the texts stay in the static table.
    return found->second;
}

// The transparent comparator std::less<> lets contains take a string_view without building a
// std::string, which isShell relies on.
const std::set<std::string, std::less<>>& shells() {
    // Built on first call from shellNames; later calls return the same set.
    static const std::set<std::string, std::less<>> names(shellNames.begin(), shellNames.end());
    return names;
}

// Whole name, case-sensitive: "bash" is a shell, "Bash" and "bash5" are not.
bool isShell(std::string_view name) { return shells().contains(name); }

// Same lifetime as knownRows; prefix rows included, in declared order.
std::span<const LinuxRow> linuxRows() { return linuxTable; }

// Two passes so a whole-name row beats any prefix row whatever their order in the table. For
// "python3.11" the first pass finds nothing and the prefix "python3." matches; for "gsd-power" the
// prefix "gsd-" matches; plain "python3" matches neither, so the caller falls back to the
// well-known table. Returns a pointer into the static table, or null when no row fits.
const LinuxRow* linuxRow(std::string_view name) {
    for (const LinuxRow& row : linuxTable)
        if (!row.prefix && row.name == name) return &row;
    for (const LinuxRow& row : linuxTable)
        if (row.prefix && name.starts_with(row.name)) return &row;
    return nullptr;
}

// Example with currentUid 1000: systemd at PID 1 keeps its name and gets the init row; systemd at
// PID 812 run by uid 1000 becomes userServiceManager, run by uid 120 becomes otherServiceManager,
// and both are whole-name rows, so the fallback is never reached for them. The child check
// compares the parent with the process's own name, not the renamed one: a browser process under a
// same-named browser process takes the child texts, under a shell the main ones. A name in neither
// table gives nullopt.
std::optional<KnownProcess> knownProcessOf(const ProcInfo& process, const ProcInfo* parent, std::uint32_t currentUid) {
    // Views either process.name or a static constant, and is used only within this call.
    std::string_view name = process.name;
    if (process.name == "systemd" && process.pid != 1)
        name = process.uid == currentUid ? userServiceManager : otherServiceManager;
    if (const LinuxRow* row = linuxRow(name)) {
        if (row->child && parent && parent->name == process.name) return row->child;
        return row->texts;
    }
    // Reached only when no Linux row matches, so a name in both tables, such as "bird", always
    // gets its Linux texts.
    return knownProcess(process.name);
}

// Examples: uids 0 and 999 are system accounts, 1000 and 65533 are not, 65534 is.
bool isSystemAccount(std::uint32_t uid) { return uid < firstUserUid || uid == nobodyUid; }

}  // namespace harrowfen::ProcessKnowledge
