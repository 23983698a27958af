#include "disk/DiskScanner.h"

#include <algorithm>

#include "model/Util.h"
#include "platform/Home.h"

namespace harrowfen {

DiskScanner::DiskScanner(Options options_, Progress progress_, Publish publish_, std::string home_)
    : home(home_.empty() ? platform::homeFolder() : std::move(home_)),
      options(options_),
      progress(std::move(progress_)),
      publish(std::move(publish_)),
      sizeOf([](const std::string& path) { return FileInfo::allocatedSize(path); }) {}

void DiskScanner::sortBySize(std::vector<CleanItem>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const CleanItem& a, const CleanItem& b) { return a.size > b.size; });
}

void DiskScanner::run() {
    // Placeholder; the real run order replaces this.
    for (DiskCategory c : {DiskCategory::rebuildable, DiskCategory::rebuildable,
                           DiskCategory::installers, DiskCategory::large, DiskCategory::duplicates})
        publish(c, {});
}

}  // namespace harrowfen
