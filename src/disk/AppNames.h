#pragma once
// Recognising the installer of an application that is already installed:
// application names reduced to comparable keys.

#include <string>
#include <string_view>
#include <vector>

namespace harrowfen::DiskKnowledge {

struct InstalledApp {
    std::string key;   // normalize(name)
    std::string name;  // the bundle's name without ".app"

    bool operator==(const InstalledApp&) const = default;
};

// Lower case, keeping only Unicode letters and numbers, in order
// ("Google Chrome" gives "googlechrome", "zoom.us" gives "zoomus").
std::string normalize(std::string_view text);

// The comparable stem of an installer's file name: the last extension removed,
// the leading run of letters and spaces kept, trimmed and normalised
// ("Xcode_16.2.xip" gives "xcode", "Firefox Setup 120.dmg" "firefoxsetup",
// "7zip.zip" the empty text).
std::string installerStem(std::string_view fileName);

// The two folders listed for installed applications: "/Applications", then
// the home folder's "Applications".
std::vector<std::string> applicationFolders(const std::string& home);

// The entries named "*.app" (exact, case-sensitive) of each folder, folder by
// folder in listing order. A folder that cannot be listed contributes nothing.
std::vector<InstalledApp> installedAppKeys(const std::vector<std::string>& folders);

}  // namespace harrowfen::DiskKnowledge
