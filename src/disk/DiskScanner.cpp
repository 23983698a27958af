#include "disk/DiskScanner.h"

#include <algorithm>
#include <mutex>

#include "disk/Log.h"
#include "model/Util.h"
#include "platform/AllocatedSize.h"

namespace harrowfen {

// "/home/ann/" and "/home/ann" are one folder; paths and display paths are
// built on the form without the trailing "/".
DiskScanner::DiskScanner(Options options_, Progress progress_, Publish publish_, const platform::SystemContext& system)
    : home(platform::usableHomeFolder(system.home)),
      dataHome(system.dataHome),
      options(options_),
      progress(std::move(progress_)),
      publish(std::move(publish_)),
      simulatorTool(system.tools.simulatorTool),
      m_recentlyUsed(std::make_shared<platform::RecentlyUsedList>(platform::recentlyUsedListPath(system.dataHome))) {}

void DiskScanner::report(const std::string& text) const {
    if (progress) progress(text);
}

void DiskScanner::deliver(DiskCategory category, std::vector<CleanItem> items) const {
    if (publish) publish(category, std::move(items));
}

std::int64_t DiskScanner::measure(const std::string& path) const {
    return sizeOf ? measuredBySeam(path) : FileInfo::allocatedSize(path);
}

std::int64_t DiskScanner::measureAt(int dirFd, const std::string& name, const std::string& path) const {
    if (sizeOf) return measuredBySeam(path);
    const std::optional<std::int64_t> size = platform::wholeAllocatedSizeAt(dirFd, name);
    // A part of it is no figure to list it with: it is left out, below every floor.
    if (!size) qCInfo(logDisk) << "left out, its measure was cut short:" << QByteArray::fromStdString(path);
    return size.value_or(0);
}

void DiskScanner::noteWalkCutShort(const std::string& path) {
    qCInfo(logDisk) << "the walk of" << QByteArray::fromStdString(path)
                    << "was cut short: a folder inside it moved away or became unreadable meanwhile";
}

std::int64_t DiskScanner::measuredBySeam(const std::string& path) const {
    // The pool's workers measure at once; a test's seam is called one at a time.
    static std::mutex oneAtATime;
    const std::lock_guard lock(oneAtATime);
    return sizeOf(path);
}

Shell::Result DiskScanner::runToolNow(const std::string& executable, const std::vector<std::string>& arguments,
                                      double timeoutSeconds, const DiskKnowledge::StopTest& stop) const {
    return runTool ? runTool(executable, arguments, timeoutSeconds)
                   : Shell::run(executable, arguments, timeoutSeconds, {}, Shell::defaultTerminateGrace, stop);
}

void DiskScanner::sortBySize(std::vector<CleanItem>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const CleanItem& a, const CleanItem& b) { return a.size > b.size; });
}

namespace {
std::vector<CleanItem> sortedBySize(std::vector<CleanItem> items) {
    DiskScanner::sortBySize(items);
    return items;
}
}  // namespace

void DiskScanner::run() {
    // Without a home folder there is nothing to scan; the five publications
    // still happen so that the caller's categories end up scanned and empty.
    if (home.empty()) {
        for (DiskCategory c : {DiskCategory::rebuildable, DiskCategory::rebuildable, DiskCategory::installers,
                               DiskCategory::large, DiskCategory::duplicates})
            deliver(c, {});
        return;
    }

    std::vector<CleanItem> known = scanKnownLocations();
    {
        std::vector<CleanItem> simulators = scanSimulators();
        known.insert(known.end(), std::make_move_iterator(simulators.begin()),
                     std::make_move_iterator(simulators.end()));
    }
    deliver(DiskCategory::rebuildable, sortedBySize(known));

    WalkResult walk = walkHome();
    known.insert(known.end(), std::make_move_iterator(walk.artifacts.begin()),
                 std::make_move_iterator(walk.artifacts.end()));
    deliver(DiskCategory::rebuildable, sortedBySize(std::move(known)));
    deliver(DiskCategory::installers, sortedBySize(std::move(walk.installers)));
    deliver(DiskCategory::large, sortedBySize(std::move(walk.large)));

    report("Comparing possible duplicates\u2026");
    // Duplicate detection orders its own list (largest set first).
    deliver(DiskCategory::duplicates, findDuplicates(walk.sizeGroups));
}

}  // namespace harrowfen
