#pragma once
// An installed copy whose bundle still carries the product's former name moves
// itself once, at start-up, to "Harrowfen.app" in the same folder, starts the
// moved copy and ends. Every failure is silent and leaves the program running
// from where it is.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/MainBundle.h"

namespace harrowfen::BundleRename {

inline constexpr std::string_view kFormerName = "Marrowby.app";
inline constexpr std::string_view kCurrentName = "Harrowfen.app";

// Whether the user may create entries in the folder at the path.
using FolderWritable = std::function<bool(const std::string& folder)>;
bool folderWritable(const std::string& folder);  // access(W_OK)

// Where the bundle at `bundle` should move, tested in this order: the target
// is "Harrowfen.app" beside it; none unless the bundle's name is exactly the
// former name, none for a path holding "/AppTranslocation/", none when the
// holding folder is not writable, none when anything (also a dangling
// symbolic link) is at the target.
std::optional<std::string> destination(const std::string& bundle, const FolderWritable& writable = folderWritable);

// Renames `from` to `to`, never replacing anything at `to` (also something
// that appeared after destination() looked). False when it failed.
bool moveWithoutReplacing(const std::string& from, const std::string& to);

// Starts `/bin/sh -c 'sleep 1; exec "$0"' executable` in its own session, so
// that it outlives this process and starts `executable` once this one has
// gone. False when the shell could not be started.
bool startRelaunch(const std::string& executable);

// For the running program, whose bundle is `main`: returns when nothing is to
// be done or the move failed; otherwise moves the bundle, starts the relaunch
// and ends the process with status 0 (whether the relaunch started or not).
// Main thread, during start-up.
void run(const platform::MainBundle& main);

}  // namespace harrowfen::BundleRename
