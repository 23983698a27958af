#include <fcntl.h>  // AT_FDCWD

#include "platform/PathFacts.h"
#include "platform/Trash.h"
#include "state/AppState.h"
#include "state/KeptCopies.h"
#include "state/PathPrefixSet.h"
#include "state/TrashItem.h"

namespace harrowfen {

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
        // Taken out and written back at once; nothing reads the store in between.
        std::vector<CleanItem> list = std::move(it->second);
        KeptCopies::promote(list, m_deps.system.home,
                            [](const std::string& path) { return platform::existsAt(AT_FDCWD, path); });
        replaceItems(DiskCategory::duplicates, std::move(list));
    }

    // 3. The selection keeps only ids that are still listed. Trimmed where it
    // stands, with the effect of a whole assignment: one signal, and only when
    // something was dropped.
    const ItemIndex& index = allItems();
    if (std::erase_if(m_selection, [&](const std::string& id) { return !index.contains(id); }) > 0) {
        ++m_selectionVersion;
        emit selectionChanged();
    }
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
    const std::string trash = platform::trashFolder(m_deps.system.dataHome);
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
