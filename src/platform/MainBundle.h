#pragma once
// The running program's application bundle: a folder NAME.app holding
// Info.plist and the executable bin/Harrowfen. The program runs from a bundle
// when its executable lies at X.app/bin/Harrowfen.

#include <optional>
#include <string>

namespace harrowfen::platform {

// Information-dictionary keys of the update feed: its address (an https URL)
// and the Ed25519 public key that signs its archives (32 bytes, base64).
// Both are written into Info.plist at build time; a build without them never
// fetches anything.
inline constexpr const char* kUpdateFeedKey = "HarrowfenUpdateFeedURL";
inline constexpr const char* kUpdatePublicKeyKey = "HarrowfenUpdatePublicKey";

// The values of a bundle's Info.plist that the program reads. A value of
// another type than the one named here counts as absent.
struct BundleInfo {
    std::optional<std::string> shortVersion;     // CFBundleShortVersionString, text: the display version
    std::optional<std::string> buildVersion;     // CFBundleVersion, text: the comparable build number
    std::optional<std::string> updateFeed;       // kUpdateFeedKey, text
    std::optional<std::string> updatePublicKey;  // kUpdatePublicKeyKey, text
};

// Reads `bundle`/Info.plist (XML or binary); all absent when it cannot be read
// or is not a dictionary.
BundleInfo readBundleInfo(const std::string& bundle);

struct MainBundle {
    std::string executable;  // the running executable's path; empty when unknown
    // The bundle folder when the program runs from a bundle, else the folder
    // that holds the executable (empty when that is unknown too).
    std::string location;
    bool runsFromBundle = false;
    BundleInfo info;  // of the bundle; all absent outside a bundle
};

// `bundle`/bin/Harrowfen: where a bundle holds its executable.
std::string executableInBundle(const std::string& bundle);

// Whether `executable` lies at X.app/bin/Harrowfen; the bundle X.app then.
std::optional<std::string> bundleOfExecutable(const std::string& executable);

// The bundle facts of `executable`; reads its Info.plist when it is in a bundle.
MainBundle describeMainBundle(const std::string& executable);

// The facts of this process (from /proc/self/exe), read on first use and kept
// for the run. Thread-safe.
const MainBundle& mainBundle();

}  // namespace harrowfen::platform
