#pragma once
// The scan results seen as one collection: the first record of every id in
// category order (rebuildable, duplicates, installers, large) and the sums the
// screens show. Built once per change of the results and read many times.
//
// The index points into the lists it was built from: it is valid until those
// lists change, and the store rebuilds it then.

#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Models.h"

namespace harrowfen {

using ItemsByCategory = std::map<DiskCategory, std::vector<CleanItem>>;

class ItemIndex {
public:
    ItemIndex() = default;
    explicit ItemIndex(const ItemsByCategory& items);

    // The record of an id, or null. An id listed in several categories gives
    // its record in the earliest category of the order.
    const CleanItem* find(std::string_view id) const;
    bool contains(std::string_view id) const { return find(id) != nullptr; }
    // One record per id, in the order met (category order, then list order).
    const std::vector<const CleanItem*>& items() const { return m_items; }
    std::size_t size() const { return m_items.size(); }

    // Sum of sizes of one category's list (every entry, repeated ids too).
    std::int64_t total(DiskCategory category) const { return m_totals[static_cast<std::size_t>(category)]; }
    // Sums over one record per id: all of them, and the safe ones.
    std::int64_t reclaimableTotal() const { return m_reclaimable; }
    std::int64_t safeTotal() const { return m_safe; }

private:
    std::vector<const CleanItem*> m_items;
    std::unordered_map<std::string_view, const CleanItem*> m_byId;
    std::array<std::int64_t, allDiskCategories.size()> m_totals{};
    std::int64_t m_reclaimable = 0;
    std::int64_t m_safe = 0;
};

}  // namespace harrowfen
