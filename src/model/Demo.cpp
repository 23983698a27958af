/*
 * Builds the fixed set of sample disk items shown in demo mode. Each category's samples are
 * written as Sample records. make turns each one into a CleanItem, with dates counted back from
 * the caller's time, and build sorts them largest first. items assembles the four categories into
 * one map. Only the duplicate samples carry a group and the path of the copy that stays.
 */
#include "model/Demo.h"

#include <algorithm>

namespace harrowfen::Demo {

namespace {

constexpr const char* kHome = "/Users/demo";

// The sample download origins.
constexpr const char* kXcodeHost = "developer.apple.com";
constexpr const char* kUbuntuHost = "releases.ubuntu.com";
constexpr const char* kDockerHost = "desktop.docker.com";
constexpr const char* kModelHost = "huggingface.co";

// Builds the "by" text of the installer and model samples: "Downloaded from ", then the host, then
// a period.
std::string downloadedFrom(const char* host) { return std::string("Downloaded from ") + host + "."; }

// Filled in field order by brace lists, so position decides what each value sets. The two trailing
// numbers in the large-file samples are modifiedDaysAgo and openedDaysAgo.
struct Sample {
    const char* relative;  // id and path under kHome; nullptr: no location
    const char* name;
    std::int64_t size;
    const char* kind;
    Safety safety;
    const char* icon;
    std::string what, by, loss;
    std::int64_t modifiedDaysAgo = 30;
    std::int64_t openedDaysAgo = 60;
    const char* group = nullptr;   // duplicates only
    const char* keeper = nullptr;  // duplicates only
};

CleanItem make(DiskCategory category, const Sample& s, TimePoint now) {
    std::optional<std::string> url;
    // The path is kHome and the relative part joined by "/".
    if (s.relative) url = std::string(kHome) + "/" + s.relative;
    const CleanAction action = url ? CleanAction::trash(*url) : CleanAction::emptyTrash();
    // An item without a location takes its name as its id and has no path.
    CleanItem item = makeCleanItem(s.relative ? s.relative : s.name, s.name, url, category, s.size,
                                   {s.kind, s.what, s.by, s.loss, s.safety, s.icon}, action);
    // Days become seconds at 86,400 each. The default 30 days puts modified 2,592,000 s before
    // now, and the video sample's 400 and 800 days put its dates more than one and two years back.
    item.modified = now - std::chrono::seconds(s.modifiedDaysAgo * 86'400);
    item.lastOpened = now - std::chrono::seconds(s.openedDaysAgo * 86'400);
    // Set only when given, so items other than the duplicates keep CleanItem's own defaults.
    if (s.group) item.groupID = s.group;
    if (s.keeper) item.keeperPath = s.keeper;
    return item;
}

std::vector<CleanItem> build(DiskCategory category, const std::vector<Sample>& samples, TimePoint now) {
    std::vector<CleanItem> list;
    for (const Sample& s : samples) list.push_back(make(category, s, now));
    // Largest first; equal sizes keep production order.
    std::stable_sort(list.begin(), list.end(), [](const CleanItem& a, const CleanItem& b) { return a.size > b.size; });
    return list;
}

}  // namespace

bool enabledFor(const std::vector<std::string>& arguments) {
    // Only an exact match counts: "--Demo" or "--demo=1" does not enable it.
    return std::find(arguments.begin(), arguments.end(), "--demo") != arguments.end();
}

std::map<DiskCategory, std::vector<CleanItem>> items(TimePoint now) {
    using S = Safety;
    std::map<DiskCategory, std::vector<CleanItem>> map;

    // These samples are already written largest first, so sorting leaves their order unchanged.
    // The first has no location.
    map[DiskCategory::rebuildable] = build(
        DiskCategory::rebuildable,
        {
            {nullptr, "iOS 18.2 Simulator Runtime", 8'500'000'000, "Simulator runtime", S::caution, "cpu",
             "The full iOS 18.2 operating system image that simulators of that version boot from.",
             "Xcode \u203a Settings \u203a Components.",
             "You can't run iOS 18.2 simulators until you download it again (several GB)."},
            {"Library/Developer/CoreSimulator/Devices/4C0D", "iPhone 16 Pro (iOS 18.2)", 5'200'000'000,
             "Simulator device", S::safe, "iphone.gen3",
             "A simulated iPhone 16 Pro with every app you installed into it.", "Xcode / Simulator.app.",
             "Apps and test data inside this simulator. Xcode can create a fresh one anytime."},
            {"Library/Developer/Xcode/DerivedData/Weather-abcd", "Weather", 3'900'000'000, "Xcode build cache", S::safe,
             "hammer", "Intermediate build products, indexes and compiled modules for one Xcode project.",
             "Xcode, every time you build or index a project.", "Nothing permanent. The next build is a full rebuild."},
            {"Projects/storefront/node_modules", "storefront/node_modules", 2'700'000'000, "node_modules", S::safe,
             "shippingbox", "JavaScript dependencies installed for this project.", "npm / yarn / pnpm install.",
             "Run `npm install` again before the project runs."},
            {".gradle/caches", "Gradle cache", 2'400'000'000, "Gradle cache", S::safe, "cube",
             "Downloaded dependencies and build cache for Gradle/Android builds.", "Gradle (Android Studio).",
             "Next Android build re-downloads dependencies."},
            {"Library/Developer/Xcode/iOS DeviceSupport/17.5", "17.5 (21F90)", 1'900'000'000, "Device debug symbols",
             S::safe, "iphone", "System symbols copied from an iPhone running iOS 17.5.",
             "Xcode, when you connected a device.", "Nothing. Xcode re-copies them when needed."},
            {".Trash", "Trash", 1'600'000'000, "Deleted files", S::safe, "trash",
             "Files already moved to the Trash. They still use disk space until it's emptied.", "You.",
             "Files in the Trash are deleted permanently."},
            {"Library/Caches/Homebrew", "Homebrew", 1'100'000'000, "App cache", S::safe, "internaldrive",
             "Downloaded Homebrew bottles. `brew cleanup` removes the same.", "Homebrew.", "Nothing."},
        },
        now);

    // Group and keeper come after modifiedDaysAgo and openedDaysAgo in field order, so they are
    // set afterwards and the two day counts keep their defaults.
    Sample demoMovie{"Desktop/Product Demo.mov",
                     "Product Demo.mov",
                     2'300'000'000,
                     "Duplicate video",
                     S::safe,
                     "film",
                     "Byte-for-byte identical to ~/Movies/Product Demo.mov.",
                     "A second export saved to the Desktop.",
                     "Nothing \u2014 an identical copy stays at ~/Movies/Product Demo.mov."};
    demoMovie.group = "g1";
    // The keeper is the absolute path of the identical copy that stays, not the path of this item.
    demoMovie.keeper = "/Users/demo/Movies/Product Demo.mov";
    Sample dataset{"Downloads/dataset (1).zip",
                   "dataset (1).zip",
                   900'000'000,
                   "Duplicate archive",
                   S::safe,
                   "doc.zipper",
                   "Byte-for-byte identical to ~/Downloads/dataset.zip.",
                   "Downloaded twice.",
                   "Nothing \u2014 an identical copy stays."};
    dataset.group = "g2";
    dataset.keeper = "/Users/demo/Downloads/dataset.zip";
    // Each duplicate has its own group id; the 2.3 GB video sorts before the 0.9 GB archive.
    map[DiskCategory::duplicates] = build(DiskCategory::duplicates, {demoMovie, dataset}, now);

    map[DiskCategory::installers] =
        build(DiskCategory::installers,
              {
                  {"Downloads/Xcode_16.2.xip", "Xcode_16.2.xip", 3'100'000'000, "Xcode archive", S::safe, "shippingbox",
                   "A signed archive of Xcode. Looks like the installer for Xcode, which is already installed.",
                   downloadedFrom(kXcodeHost), "Nothing \u2014 Xcode.app is already in Applications."},
                  {"Downloads/Docker.dmg", "Docker.dmg", 600'000'000, "Disk image installer", S::safe,
                   "opticaldiscdrive", "Looks like the installer for Docker, which is already installed.",
                   downloadedFrom(kDockerHost), "Nothing \u2014 Docker.app is already in Applications."},
                  {"Downloads/ubuntu-24.04-arm64.iso", "ubuntu-24.04-arm64.iso", 2'800'000'000, "Disc image",
                   S::caution, "opticaldisc", "A Linux installer disc image.", downloadedFrom(kUbuntuHost),
                   "Re-download it if you reinstall that OS."},
              },
              now);

    map[DiskCategory::large] =
        build(DiskCategory::large,
              {
                  {"Movies/Conference talk.mov", "Conference talk.mov", 6'400'000'000, "Video", S::caution, "film",
                   "A video file (screen recordings and exports are often huge).", "Saved by you into ~/Movies.",
                   "This video permanently unless it's backed up elsewhere.", 400, 800},
                  {"Models/llama-3-8b.Q4.gguf", "llama-3-8b.Q4.gguf", 4'700'000'000, "AI model / binary blob",
                   S::caution, "brain", "Model weights for a local language model.", downloadedFrom(kModelHost),
                   "Needs re-download (several GB).", 120, 240},
                  {"VMs/Windows11.vhdx", "Windows11.vhdx", 22'000'000'000, "Virtual machine disk", S::risky, "pc",
                   "The hard drive of a virtual machine.", "Saved by you or an app into ~/VMs.",
                   "The whole virtual machine and everything inside it.", 300, 600},
              },
              now);
    // 8 rebuildable, 2 duplicate, 3 installer and 3 large items; no other category has a key in
    // the map.
    return map;
}

}  // namespace harrowfen::Demo
