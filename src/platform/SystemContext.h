#pragma once
// The facts about the running system that the program takes from outside:
// the user's folders, the user and process ids, the clock, the paths of the
// tools it runs and the facts of the bundle it runs from. The program's entry
// builds them once (fromEnvironment) and passes them down; library code takes
// a context, or the one fact it needs, and never reads the environment, the
// ids, the clock or its own executable itself.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/MainBundle.h"

namespace harrowfen::platform {

struct ToolPaths {
    std::string simulatorTool = "/usr/bin/xcrun";
};

struct SystemContext {
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // Without a trailing "/". Empty when there is no usable home folder:
    // then nothing is scanned or cleaned.
    std::string home;
    // The user's data folder (the Trash, the recently-used list), settings
    // folder (the settings file) and cache folder (downloaded updates); empty
    // when unknown.
    std::string dataHome;
    std::string configHome;
    std::string cacheHome;
    std::uint32_t uid = 0;
    std::int32_t pid = 0;
    Clock clock = [] { return std::chrono::system_clock::now(); };
    ToolPaths tools;
    // The running program's bundle; outside a bundle (runsFromBundle false,
    // no Info.plist facts) unless told otherwise.
    MainBundle bundle;

    // The clock's time; the system clock when `clock` was emptied.
    std::chrono::system_clock::time_point now() const;

    // The running program's facts: $HOME when absolute, else the passwd
    // entry of the real user id; $XDG_DATA_HOME, $XDG_CONFIG_HOME and
    // $XDG_CACHE_HOME when absolute (a relative one is ignored, as the XDG
    // base-directory rules say), else .local/share, .config and .cache below
    // the home folder; getuid(), getpid(), the system clock, the standard
    // tool paths and mainBundle().
    // Only the program's entry calls this.
    static SystemContext fromEnvironment();
    // Facts built around `home` alone (for tests and tools that are given a
    // home folder): data, settings and cache folders below it, ids 0, the
    // system clock, the standard tool paths and no bundle.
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
