#pragma once
// One disk scan of a home folder. Created per scan, run once on a background
// thread; everything it finds leaves through the three callbacks. The phases
// share their work out to a bounded pool of workers (Options::threads), yet
// the callbacks (and the cancellation poll) are only ever called on the
// thread that runs the scan, and every publication is the one a single
// thread gives.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk/AppNames.h"
#include "disk/InstalledPackages.h"
#include "model/Models.h"
#include "platform/FileStat.h"
#include "platform/RecentlyUsed.h"
#include "platform/SystemContext.h"

namespace harrowfen {

class DiskScanner {
public:
    // The three size minimums of a scan, in bytes.
    struct Options {
        std::int64_t largeFileMin = 200'000'000;
        std::int64_t archiveMin = 20'000'000;
        std::int64_t duplicateMin = 20'000'000;
        // Workers of the scan's pool: 0 is one per online core, 1 runs every
        // phase on the calling thread alone. Results do not depend on it.
        std::size_t threads = 0;
    };

    // A file the walk found worth comparing, and the identity it had then.
    struct Candidate {
        std::string path;
        platform::FileId id;
    };
    // Files that share one logical size (st_size), keyed by that size: the
    // input of duplicate detection. One path per file (hard links once).
    using SizeGroups = std::map<std::int64_t, std::vector<Candidate>>;

    struct WalkResult {
        std::vector<CleanItem> artifacts;   // rebuildable
        std::vector<CleanItem> installers;  // installers
        std::vector<CleanItem> large;       // large
        SizeGroups sizeGroups;
        // What handing folders to other workers kept, for tests and
        // benchmarks: none with one worker.
        struct HandOffCounts {
            std::size_t folders = 0;  // folders handed to another worker
            // Bytes of names and paths kept, in all, to name folders on
            // another thread: those handed on, those above them and those
            // whose walk a progress text reports.
            std::size_t pathBytes = 0;
            std::size_t mostWaiting = 0;  // most folders waiting for a worker at once
        } handedOn;
    };

    using Progress = std::function<void(const std::string& text)>;
    using Publish = std::function<void(DiskCategory category, std::vector<CleanItem> items)>;
    using IsCancelled = std::function<bool()>;

    // Scans `system.home` (see platform::usableHomeFolder: the root folder
    // counts as none), with the Trash and the recently-used list below
    // `system.dataHome` and `system.tools.simulatorTool`.
    DiskScanner(Options options, Progress progress, Publish publish, const platform::SystemContext& system);

    // The whole scan, synchronously on the calling thread: exactly five
    // publications (rebuildable, rebuildable, installers, large, duplicates).
    void run();

    // Stable sort by size, largest first: equal sizes keep production order.
    static void sortBySize(std::vector<CleanItem>& items);

    const std::string home;      // empty: nothing is scanned
    const std::string dataHome;  // the user's data folder; empty when unknown
    const Options options;
    // Either may be empty, now or later: nothing is then reported or published.
    Progress progress;
    Publish publish;
    // Polled between units of work; until replaced it always answers false
    // (empty counts as false too).
    IsCancelled isCancelled = [] { return false; };

    // ----------------------------------------------- seams for tests
    // Allocated size of a file or folder (FileInfo::allocatedSize when empty).
    // Called one call at a time, from any of the scan's threads.
    std::function<std::int64_t(const std::string& path)> sizeOf;
    // Runs the simulator tool and the package tools (Shell::run when empty),
    // on the scan's thread.
    DiskKnowledge::ToolRunner runTool;
    // The time all runs of the package tools in one scan get together.
    double packageQueryTimeLimit = DiskKnowledge::kPackageQueryTimeLimit;

    // ----------------------------------------------- known locations
    // The known locations in rule order (cancellation polled once per rule),
    // then the Trash item. Not sorted.
    std::vector<CleanItem> scanKnownLocations();
    // "com.apple.dt.Xcode" gives "Xcode": the last of more than two non-empty
    // "."-separated pieces; any other name is returned unchanged.
    static std::string prettyBundleName(std::string_view name);
    // The "Device Name" text of the Info.plist inside a device-backup folder;
    // none when the file is missing or unreadable or holds no such text.
    static std::optional<std::string> backupDeviceName(const std::string& folder);

    // ----------------------------------------------- simulators
    // The simulator tool; absent on Linux, where the phase lists devices only.
    std::string simulatorTool;
    // Device folders (UUID-named, at least the location floor), then the
    // runtimes the tool lists. Not interrupted by cancellation; the tool call
    // is bounded by its time limit. Not sorted.
    std::vector<CleanItem> scanSimulators();
    // "com.apple.CoreSimulator.SimRuntime.iOS-18-2" gives "iOS 18.2".
    static std::string runtimeDisplayName(std::string_view runtimeIdentifier);
    // The operating system of a runtime identifier ("iOS"); "Simulator" when none.
    static std::string runtimePlatform(std::string_view runtimeIdentifier);
    // The runtime items of the tool's JSON list ("simctl runtime list -j"):
    // empty unless the text is a JSON object whose every value is an object.
    static std::vector<CleanItem> parseRuntimeList(std::string_view json);

    // ----------------------------------------------- home walk
    // One pre-order walk of the home folder: build-artifact folders, installers
    // and archives, large files and the size groups of duplicate candidates.
    // Polls isCancelled once per entry with one worker, every few milliseconds
    // with more; a stopped walk returns what it found. Subtrees are walked by
    // the pool's workers and their findings read back in the order of one
    // walk, so the same name of a hard-linked file is listed.
    WalkResult walkHome();

    // Where installed applications are listed; tests point these elsewhere.
    std::vector<std::string> applicationFolders = DiskKnowledge::applicationFolders(home);
    // The package database's tools, asked whether a Debian or RPM package
    // file's package is installed.
    DiskKnowledge::PackageTools packageTools;

    // The installer items of Debian and RPM package files whose package the
    // package database reports installed get the texts that say so; the
    // others stay as described. One query per package format, all within
    // packageQueryTimeLimit, none when there is no such item. Cancellation is
    // polled before each package file, while one is read and while a tool
    // runs; a cancelled scan reads and asks nothing more. Called at the end
    // of the walk.
    void markInstalledPackages(std::vector<CleanItem>& installers);

    // One loose file as an item of `category` (installers or large): what it
    // is, who created it, what deleting it loses. `installed` is read once per
    // walk (DiskKnowledge::installedAppKeys).
    CleanItem describeFile(const std::string& path, std::int64_t size, DiskCategory category,
                           std::optional<TimePoint> modified,
                           const std::vector<DiskKnowledge::InstalledApp>& installed) const;

    // ----------------------------------------------- duplicates
    // Size groups of two or more files, largest first (a cancellation poll and
    // a progress text per group): partial digests, then full digests inside
    // partial matches; every identical set yields one item per copy other than
    // its keeper. Two paths of one file are never a set. Sorted by size.
    // Each candidate is opened below the home folder without following a
    // symbolic link anywhere on its path and is read only when it is still
    // the file the walk saw (same device and inode), not empty and not
    // sparse (isDuplicateCandidate); otherwise it matches nothing.
    // Cancellation is also seen within a file, before every chunk read; the
    // group it interrupts gives no items.
    std::vector<CleanItem> findDuplicates(const SizeGroups& sizeGroups);

    // Lower-case hexadecimal SHA-256 of a file's first MiB (and last MiB when
    // it is longer than 2 MiB) when `partial`, else of its whole content. None
    // when it cannot be opened as a regular file without following a link, or
    // when its whole content cannot be read (see FileDigest.h).
    static std::optional<std::string> hash(const std::string& path, bool partial);

    // Keeper choice: lower is better. Path length in characters, +10,000 under
    // "/Downloads/", +5,000 under "/Desktop/", +20,000 when the file name holds
    // a number in parentheses or "copy" in any case.
    static std::int64_t keeperScore(const std::string& path);

private:
    // The callbacks and seams are public and may be emptied after
    // construction; every phase goes through these, so that an empty one
    // counts as absent and never throws.
    void report(const std::string& text) const;
    void deliver(DiskCategory category, std::vector<CleanItem> items) const;
    std::int64_t measure(const std::string& path) const;
    // `name` relative to the folder `dirFd`, which `path` names (for the seam).
    std::int64_t measureAt(int dirFd, const std::string& name, const std::string& path) const;
    std::int64_t measureTrash(int homeFd, const std::string& trash) const;
    std::int64_t measuredBySeam(const std::string& path) const;
    // Logs that the home walk of the folder `path` was cut short.
    static void noteWalkCutShort(const std::string& path);
    // Through runTool when set (which then answers for `stop` too), else
    // Shell::run, which `stop` ends early.
    Shell::Result runToolNow(const std::string& executable, const std::vector<std::string>& arguments,
                             double timeoutSeconds, const DiskKnowledge::StopTest& stop = {}) const;

    // Read once per scan, at the first file described.
    std::shared_ptr<const platform::RecentlyUsedList> m_recentlyUsed;
};

}  // namespace harrowfen
