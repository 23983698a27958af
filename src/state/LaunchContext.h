#pragma once
// What the program learns from how it was started: its launch arguments and
// whether it runs from an application bundle.

#include <string>
#include <string_view>
#include <vector>

namespace harrowfen {

struct LaunchArguments {
    bool demo = false;  // "--demo": sample data, nothing scanned, cleaned or posted
    bool scan = false;  // "--scan": start a scan at start-up

    // Each switch counts only as a whole argument, case-sensitive.
    static LaunchArguments from(const std::vector<std::string>& arguments);
};

// True when `executablePath` is X.app/bin/Harrowfen for a folder X.app.
bool isBundleExecutable(std::string_view executablePath);

}  // namespace harrowfen
