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

constexpr std::array<std::string_view, 11> shellNames = {
    "zsh", "bash", "sh", "fish", "login", "tmux", "screen", "Terminal", "iTerm2", "Warp", "Ghostty",
};

constexpr bool namesAreUnique() {
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (rows[i].name == rows[j].name) return false;
    return true;
}
static_assert(namesAreUnique(), "a process name appears twice in the known table");

}  // namespace

std::span<const KnownRow> knownRows() { return rows; }

const std::map<std::string_view, KnownProcess>& known() {
    // Function-local statics are initialised exactly once, also under a race
    // between two first users.
    static const std::map<std::string_view, KnownProcess> table = [] {
        std::map<std::string_view, KnownProcess> map;
        for (const KnownRow& row : rows) map.emplace(row.name, row.texts);
        return map;
    }();
    return table;
}

std::optional<KnownProcess> knownProcess(std::string_view name) {
    const auto& table = known();
    auto found = table.find(name);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

const std::set<std::string, std::less<>>& shells() {
    static const std::set<std::string, std::less<>> names(shellNames.begin(), shellNames.end());
    return names;
}

bool isShell(std::string_view name) { return shells().contains(name); }

}  // namespace harrowfen::ProcessKnowledge
