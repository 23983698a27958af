#include <fcntl.h>

#include "disk/DiskKnowledge.h"
#include "disk/DiskScanner.h"
#include "disk/FolderEntries.h"
#include "disk/RuleItem.h"
#include "model/Util.h"
#include "platform/PathFacts.h"
#include "platform/PathText.h"
#include "platform/PropertyList.h"
#include "platform/Trash.h"

namespace harrowfen {

namespace {

// The Trash is listed only above this.
constexpr std::int64_t kTrashFloor = 10'000'000;

CleanItem makeItem(const DiskKnowledge::PathRule& rule, const std::string& location, std::int64_t size) {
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
    item.modified = FileInfo::modified(location);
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

    for (const auto& rule : DiskKnowledge::pathRules) {
        if (isCancelled && isCancelled()) break;
        const std::string folder = joinPath(home, rule.path);
        if (!platform::existsAt(AT_FDCWD, folder)) continue;
        report("Measuring " + Fmt::displayPath(folder, home));

        std::vector<std::string> locations;
        if (rule.perChild) {
            if (auto entries = folderEntries(folder)) locations = std::move(*entries);
        } else {
            locations.push_back(folder);
        }
        for (const auto& location : locations) {
            const std::int64_t size = measure(location);
            if (size < DiskKnowledge::locationFloor) continue;
            items.push_back(makeItem(rule, location, size));
        }
    }

    // Measured even when the rules were cut short: emptying it is the
    // cheapest win of all.
    const std::string trash = platform::trashFolder(dataHome);
    if (!trash.empty()) {
        if (const std::int64_t size = measure(trash); size > kTrashFloor) items.push_back(makeTrashItem(trash, size));
    }
    return items;
}

}  // namespace harrowfen
