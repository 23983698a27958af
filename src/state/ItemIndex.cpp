/*
 * Walks the categories in allDiskCategories order, keeping per-category totals over every entry
 * plus a first-seen-per-id list and map whose pointers and keys refer into the given lists.
 */
#include "state/ItemIndex.h"

#include "platform/TextParts.h"

namespace harrowfen {

using platform::saturatingAdd;

ItemIndex::ItemIndex(const ItemsByCategory& items) {
    std::size_t count = 0;
    for (const auto& [category, list] : items) count += list.size();
    m_items.reserve(count);
    m_byId.reserve(count);
    for (DiskCategory category : allDiskCategories) {
        const auto it = items.find(category);
        if (it == items.end()) continue;
        std::int64_t& total = m_totals[static_cast<std::size_t>(category)];
        for (const CleanItem& item : it->second) {
            total = saturatingAdd(total, item.size);
            // A repeated id still counts in its category's total above but not again in the
            // reclaimable or safe sums: the same 10-byte item in two categories adds 10 to each
            // total, and 10 once to reclaimable.
            if (!m_byId.emplace(item.id, &item).second) continue;
            m_items.push_back(&item);
            m_reclaimable = saturatingAdd(m_reclaimable, item.size);
            if (item.safety == Safety::safe) m_safe = saturatingAdd(m_safe, item.size);
        }
    }
}

const CleanItem* ItemIndex::find(std::string_view id) const {
    const auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

}  // namespace harrowfen
