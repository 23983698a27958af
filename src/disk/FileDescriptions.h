#pragma once
// Pieces of DiskScanner::describeFile that stand on their own.

#include <string>
#include <string_view>
#include <vector>

#include "model/Models.h"

namespace harrowfen::DiskKnowledge {

// The host of the first download origin; empty when there is none, the
// origin is not an address, or the address has no host. Only the host is
// taken: a user name or password in the address never reaches a text. A
// host with any label outside plain ASCII comes in its ASCII (punycode)
// form, never decoded.
std::string downloadHost(const std::vector<std::string>& origins);

// Who saved a file found in the Downloads folder.
inline constexpr std::string_view kSavedToDownloads = "Saved to your Downloads folder (browser, email or chat app).";

// The texts of a package file whose package is installed: what it is gains
// " Holds the package NAME, which is already installed.", what deleting it
// loses becomes "Nothing — the package NAME is already installed. Only the
// package file goes.", and it is safe.
void describeInstalledPackage(CleanItem& item, std::string_view package);

}  // namespace harrowfen::DiskKnowledge
