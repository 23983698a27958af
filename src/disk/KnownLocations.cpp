#include <fcntl.h>

#include "disk/DiskKnowledge.h"
#include "disk/DiskScanner.h"
#include "disk/FolderEntries.h"
#include "disk/RuleItem.h"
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
        const auto& hints = DiskKnowledge::cacheHints();
        if (const auto hint = hints.find(component); hint != hints.end()) {
            item.whatItIs = hint->second.description;
            item.safety = hint->second.safety;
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
    CleanItem item;
    item.id = "trash";
    item.name = "Trash";
    item.url = folder;
    item.category = DiskCategory::rebuildable;
    item.size = size;
    item.kind = "Deleted files";
    item.whatItIs =
        "Files you already moved to the Trash. They still occupy disk space until the Trash is "
        "emptied.";
    item.createdBy = "You (and this app's 'Move to Trash').";
    item.lossIfDeleted = "Files in the Trash are deleted permanently and can't be put back.";
    item.safety = Safety::safe;
    item.action = CleanAction::emptyTrash();
    item.icon = "trash";
    return item;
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

    for (const auto& rule : DiskKnowledge::pathRules) {
        if (isCancelled && isCancelled()) break;
        const std::string folder = joinPath(home, rule.path);
        const platform::UniqueFd folderFd(platform::openBeneath(homeFd.get(), rule.path, O_PATH));
        // O_PATH opens a final symbolic link as itself: it is not listed either.
        const std::optional<platform::FileStat> info =
            folderFd.get() < 0 ? std::nullopt : platform::statOf(folderFd.get());
        if (!info || info->type == platform::FileType::symlink) continue;
        report("Measuring " + Fmt::displayPath(folder, home));

        if (!rule.perChild) {
            const std::int64_t size = measureAt(folderFd.get(), "", folder);
            if (size >= DiskKnowledge::locationFloor) items.push_back(makeItem(rule, folder, size, info->modified));
            continue;
        }
        std::vector<std::string> names;
        platform::walkTree(folderFd.get(), ".", [&names](const platform::WalkEntry& entry) {
            names.emplace_back(entry.name());
            return platform::WalkStep::skip;
        });
        for (const std::string& name : names) {
            const std::string location = joinPath(folder, name);
            const std::int64_t size = measureAt(folderFd.get(), name, location);
            if (size < DiskKnowledge::locationFloor) continue;
            const std::optional<platform::FileStat> info = platform::statAt(folderFd.get(), name.c_str());
            items.push_back(makeItem(rule, location, size, info ? std::optional(info->modified) : std::nullopt));
        }
    }

    // Measured even when the rules were cut short: emptying it is the
    // cheapest win of all.
    const std::string trash = platform::trashFolder(dataHome);
    if (!trash.empty()) {
        if (const std::int64_t size = measureTrash(homeFd.get(), trash); size > kTrashFloor)
            items.push_back(makeTrashItem(trash, size));
    }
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
