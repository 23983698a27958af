#include <fcntl.h>

#include <atomic>
#include <memory>

#include "disk/DiskKnowledge.h"
#include "disk/DiskScanner.h"
#include "disk/FolderEntries.h"
#include "disk/RuleItem.h"
#include "disk/WorkerPool.h"
#include "model/Util.h"
#include "platform/FileStat.h"
#include "platform/OpenBeneath.h"
#include "platform/PathText.h"
#include "platform/PropertyList.h"
#include "platform/Trash.h"
#include "platform/TreeWalk.h"
#include "platform/UniqueFd.h"

namespace harrowfen {

namespace {

// The Trash is listed only above this.
constexpr std::int64_t kTrashFloor = 10'000'000;

CleanItem makeItem(const DiskKnowledge::PathRule& rule, const std::string& location, std::int64_t size,
                   std::optional<TimePoint> modified) {
    CleanItem item = ruleItem(rule, location, size);
    const std::string_view component = platform::lastPathComponent(location);
    item.name = rule.perChild ? std::string(component) : std::string(rule.kind);

    if (rule.path.ends_with("Caches") || rule.path == ".cache") {
        if (const DiskKnowledge::CacheHint* hint = DiskKnowledge::cacheHint(rule.path, component)) {
            item.whatItIs = hint->description;
            item.safety = hint->safety;
            if (!hint->loss.empty()) item.lossIfDeleted = hint->loss;
        } else if (rule.path == "Library/Caches") {
            item.whatItIs = "Cache for " + DiskScanner::prettyBundleName(component) + ". " + std::string(rule.what);
        }
        item.name = DiskScanner::prettyBundleName(component);
    }
    if (rule.path.ends_with("DerivedData")) {
        // Xcode names build folders "<Project>-<hash>".
        if (const auto dash = component.rfind('-'); dash != std::string_view::npos)
            item.name = std::string(component.substr(0, dash));
    }
    if (rule.path.find("MobileSync") != std::string_view::npos) {
        if (auto device = DiskScanner::backupDeviceName(location)) item.name = std::move(*device);
    }
    item.modified = modified;
    return item;
}

CleanItem makeTrashItem(const std::string& folder, std::int64_t size) {
    return makeCleanItem("trash", "Trash", folder, DiskCategory::rebuildable, size,
                         {"Deleted files",
                          "Files you already moved to the Trash. They still occupy disk space until the Trash is "
                          "emptied.",
                          "You (and this app's 'Move to Trash').",
                          "Files in the Trash are deleted permanently and can't be put back.", Safety::safe, "trash"},
                         CleanAction::emptyTrash());
}

}  // namespace

std::string DiskScanner::prettyBundleName(std::string_view name) {
    if (name.find('.') == std::string_view::npos) return std::string(name);
    std::size_t pieces = 0;
    std::string_view last;
    std::size_t start = 0;
    while (start <= name.size()) {
        const auto dot = name.find('.', start);
        const auto end = dot == std::string_view::npos ? name.size() : dot;
        if (end > start) {
            ++pieces;
            last = name.substr(start, end - start);
        }
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return pieces > 2 ? std::string(last) : std::string(name);
}

std::optional<std::string> DiskScanner::backupDeviceName(const std::string& folder) {
    const auto info = platform::readPropertyList(joinPath(folder, "Info.plist"));
    return platform::PropertyList::asString(info.value("Device Name"));
}

std::vector<CleanItem> DiskScanner::scanKnownLocations() {
    std::vector<CleanItem> items;
    if (home.empty()) return items;
    // Every location is opened below the home folder's descriptor, one
    // component at a time and never through a symbolic link: a location
    // reached through a link (anywhere on its path) is not listed, and what
    // is measured is the folder that was opened.
    const platform::UniqueFd homeFd(::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (homeFd.get() < 0) return items;

    // What each rule finds there, listed first (cheap); the measuring, the
    // costly part, then runs on the pool while the rules are gone through in
    // order.
    struct Location {
        std::string path;
        std::string name;  // below `folderFd`; empty: the folder itself
    };
    struct Found {
        const DiskKnowledge::PathRule* rule;
        std::shared_ptr<const platform::UniqueFd> folderFd;
        std::string folder;
        std::size_t measuresEnd;  // this rule's locations end here in `locations`
    };
    std::vector<Found> found;
    std::vector<Location> locations;
    std::vector<std::shared_ptr<const platform::UniqueFd>> locationFolder;
    for (const auto& rule : DiskKnowledge::pathRules) {
        auto folderFd =
            std::make_shared<const platform::UniqueFd>(platform::openBeneath(homeFd.get(), rule.path, O_PATH));
        // O_PATH opens a final symbolic link as itself: it is not listed either.
        const std::optional<platform::FileStat> info =
            folderFd->get() < 0 ? std::nullopt : platform::statOf(folderFd->get());
        if (!info || info->type == platform::FileType::symlink) {
            found.push_back({&rule, nullptr, {}, locations.size()});
            continue;
        }
        const std::string folder = joinPath(home, rule.path);
        if (!rule.perChild) {
            locations.push_back({folder, {}});
            locationFolder.push_back(folderFd);
        } else {
            platform::walkTree(folderFd->get(), ".", [&](const platform::WalkEntry& entry) {
                locations.push_back({joinPath(folder, entry.name()), std::string(entry.name())});
                locationFolder.push_back(folderFd);
                return platform::WalkStep::skip;
            });
        }
        found.push_back({&rule, std::move(folderFd), folder, locations.size()});
    }
    const std::string trash = platform::trashFolder(dataHome);

    WorkerPool pool(options.threads);
    std::atomic<bool> stop = false;
    std::vector<std::int64_t> sizes(locations.size() + 1, 0);  // the last: the Trash
    pool.start(sizes.size(), [&](std::size_t i, std::size_t) {
        if (i == locations.size())
            sizes[i] = trash.empty() ? 0 : measureTrash(homeFd.get(), trash);
        else if (!stop)
            sizes[i] = measureAt(locationFolder[i]->get(), locations[i].name, locations[i].path);
    });

    std::size_t at = 0;
    for (const Found& rule : found) {
        if (isCancelled && isCancelled()) {
            stop = true;
            break;
        }
        if (!rule.folderFd) continue;
        report("Measuring " + Fmt::displayPath(rule.folder, home));
        pool.waitThrough(rule.measuresEnd);
        for (; at < rule.measuresEnd; ++at) {
            if (sizes[at] < DiskKnowledge::locationFloor) continue;
            const int folderFd = rule.folderFd->get();
            const std::optional<platform::FileStat> info = locations[at].name.empty()
                                                               ? platform::statOf(folderFd)
                                                               : platform::statAt(folderFd, locations[at].name.c_str());
            items.push_back(makeItem(*rule.rule, locations[at].path, sizes[at],
                                     info ? std::optional(info->modified) : std::nullopt));
        }
    }

    // Measured even when the rules were cut short: emptying it is the
    // cheapest win of all.
    pool.finish();
    if (!trash.empty() && sizes.back() > kTrashFloor) items.push_back(makeTrashItem(trash, sizes.back()));
    return items;
}

std::int64_t DiskScanner::measureTrash(int homeFd, const std::string& trash) const {
    // Below the home folder it is resolved as the locations are; elsewhere
    // (a data folder the user placed outside) it is measured where it is.
    const std::string prefix = home + "/";
    if (!trash.starts_with(prefix)) return measure(trash);
    const platform::UniqueFd fd(
        platform::openBeneath(homeFd, std::string_view(trash).substr(prefix.size()), O_RDONLY | O_DIRECTORY));
    return fd.get() < 0 ? 0 : measureAt(fd.get(), "", trash);
}

}  // namespace harrowfen
