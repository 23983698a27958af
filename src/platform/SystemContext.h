#pragma once
// The facts about the running system that the program takes from outside:
// the user's folders, the user and process ids, the clock and the paths of
// the tools it runs. The program's entry builds them once (fromEnvironment)
// and passes them down; library code takes a context, or the one fact it
// needs, and never reads the environment, the ids or the clock itself.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace harrowfen::platform {

struct ToolPaths {
    std::string ps = "/bin/ps";
    std::string simulatorTool = "/usr/bin/xcrun";
};

struct SystemContext {
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Without a trailing "/". Empty when there is no usable home folder:
    // then nothing is scanned or cleaned.
    std::string home;
    // The user's data folder (the Trash, the recently-used list) and settings
    // folder; empty when unknown.
    std::string dataHome;
    std::string configHome;
    std::uint32_t uid = 0;
    std::int32_t pid = 0;
    Clock clock = [] { return std::chrono::system_clock::now(); };
    ToolPaths tools;

    // The clock's time; the system clock when `clock` was emptied.
    std::chrono::system_clock::time_point now() const;

    // The running program's facts: $HOME when absolute, else the passwd
    // entry of the real user id; $XDG_DATA_HOME and $XDG_CONFIG_HOME when
    // absolute, else .local/share and .config below the home folder;
    // getuid(), getpid(), the system clock and the standard tool paths.
    // Only the program's entry calls this.
    static SystemContext fromEnvironment();
    // Facts built around `home` alone (for tests and tools that are given a
    // home folder): data and settings folders below it, ids 0, the system
    // clock and the standard tool paths.
    static SystemContext forHome(std::string_view home);
};

// A home folder as the program uses it: an absolute path without trailing
// "/". The root folder ("/", "//", "/.", "/..", …) is no home folder: a scan
// of it would offer system files and other users' files. Empty for that, for
// an empty or relative path.
std::string usableHomeFolder(std::string_view path);

// The home folder of fromEnvironment: `environmentHome` ($HOME) when it is
// absolute, else `accountHome` (the passwd entry); null counts as unset.
std::string chooseHomeFolder(const char* environmentHome, const char* accountHome);

// A folder of fromEnvironment: `environmentValue` when absolute (trailing "/"
// removed), else `home` + "/" + `belowHome`; empty when neither is known.
std::string chooseUserFolder(const char* environmentValue, const std::string& home, std::string_view belowHome);

}  // namespace harrowfen::platform
