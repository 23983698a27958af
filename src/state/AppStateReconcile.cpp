
#include <fcntl.h>  // AT_FDCWD

#include <string_view>
#include <unordered_map>

#include "model/Util.h"
#include "platform/PathFacts.h"
#include "platform/Trash.h"
#include "state/AppState.h"
#include "state/PathPrefixSet.h"
#include "state/TrashItem.h"

namespace harrowfen {

namespace {

std::string_view groupKey(const CleanItem& item) { return item.groupID ? *item.groupID : item.id; }

}  // namespace

void AppState::reconcile(const std::unordered_set<std::string>& removedIDs,
                         const std::vector<std::string>& removedPaths) {
    // 1. Removal, every list in place.
    const PathPrefixSet removed(removedPaths);
    for (DiskCategory category : allDiskCategories) {
        const auto it = m_items.find(category);
        if (it == m_items.end()) continue;
        std::vector<CleanItem> list = std::move(it->second);
        std::erase_if(list, [&](const CleanItem& item) {
            return removedIDs.contains(item.id) || (item.url && removed.containsOrIsBelow(*item.url));
        });
        replaceItems(category, std::move(list));
    }

    // 2. A set whose kept copy has gone gets its first listed copy as the new one.
    if (const auto it = m_items.find(DiskCategory::duplicates); it != m_items.end()) {
        std::vector<CleanItem> list = it->second;
        std::vector<std::vector<std::size_t>> groups;
        std::unordered_map<std::string_view, std::size_t> groupOf;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto [slot, added] = groupOf.try_emplace(groupKey(list[i]), groups.size());
            if (added) groups.emplace_back();
            groups[slot->second].push_back(i);
        }
        std::vector<bool> gone(list.size(), false);
        for (const std::vector<std::size_t>& group : groups) {
            const CleanItem& first = list[group.front()];
            if (!first.keeperPath || platform::existsAt(AT_FDCWD, *first.keeperPath)) continue;
            const std::string keptId = first.id;
            const std::optional<std::string> keptGroup = first.groupID;
            const std::optional<std::string> keeper = first.url;
            for (std::size_t i = 0; i < list.size(); ++i)
                if (!gone[i] && list[i].id == keptId) gone[i] = true;
            if (!keeper) continue;
            const std::string shown = Fmt::displayPath(*keeper, m_deps.home);
            const std::string whatItIs =
                "Byte-for-byte identical to " + shown + " (" + std::to_string(group.size()) + " copies left).";
            const std::string loss = "Nothing \u2014 an identical copy stays at " + shown + ".";
            for (std::size_t i = 0; i < list.size(); ++i) {
                if (gone[i] || list[i].groupID != keptGroup) continue;
                list[i].keeperPath = *keeper;
                list[i].whatItIs = whatItIs;
                list[i].lossIfDeleted = loss;
            }
        }
        std::vector<CleanItem> kept;
        kept.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!gone[i]) kept.push_back(std::move(list[i]));
        replaceItems(DiskCategory::duplicates, std::move(kept));
    }

    // 3. The selection keeps only ids that are still listed.
    const ItemIndex& index = allItems();
    Selection trimmed;
    trimmed.reserve(m_selection.size());
    for (const std::string& id : m_selection)
        if (index.contains(id)) trimmed.insert(id);
    setSelection(std::move(trimmed));
}

void AppState::refreshDiskSoon() { scheduleDiskReread(0); }

void AppState::scheduleDiskReread(std::size_t step) {
    if (step >= diskRereadWaits.size() || !m_deps.timers) return;
    m_deps.timers->callOnce(this, diskRereadWaits[step], [this, step] {
        readDisk();
        scheduleDiskReread(step + 1);
    });
}

void AppState::refreshTrashItem() {
    const std::string trash = platform::trashFolder(m_deps.home);
    auto size = std::make_shared<std::int64_t>(0);
    runInBackground(
        [trash, size, measure = m_deps.allocatedSize] {
            if (!trash.empty() && measure) *size = measure(trash);
        },
        [this, trash, size] { applyTrashSize(trash, *size); });
}

void AppState::applyTrashSize(const std::string& trash, std::int64_t size) {
    std::vector<CleanItem> list = items(DiskCategory::rebuildable);
    std::erase_if(list, [](const CleanItem& item) { return item.id == TrashItem::id; });
    if (size >= 1) list.push_back(TrashItem::rebuilt(trash, size));
    DiskScanner::sortBySize(list);
    replaceItems(DiskCategory::rebuildable, std::move(list));
}

}  // namespace harrowfen
