/*
 * Promotes a new kept copy in each duplicate set whose kept copy is gone. The list is first
 * grouped into sets by groupID, or by id when there is none. For each set whose first member's
 * keeperPath fails `exists`, every entry with that member's id is marked for removal, and the
 * remaining entries sharing its groupID are rewritten to name its url. Positions are looked up
 * through a Lookup built only at the first such set. Marked entries leave in one compaction at the
 * end, so the positions stay valid throughout.
 */
#include "state/KeptCopies.h"

#include <optional>
#include <string_view>
#include <unordered_map>

#include "model/Util.h"

namespace harrowfen::KeptCopies {

namespace {

using Positions = std::vector<std::size_t>;

std::string_view setKey(const CleanItem& item) { return item.groupID ? *item.groupID : item.id; }

// Positions of the list's items by id and by groupID, built at the first
// promotion: most reconciles promote nothing.
struct Lookup {
    std::unordered_map<std::string_view, Positions> byId;
    std::unordered_map<std::string_view, Positions> byGroupID;
    Positions withoutGroupID;

    explicit Lookup(const std::vector<CleanItem>& list) {
        byId.reserve(list.size());
        byGroupID.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            byId[list[i].id].push_back(i);
            if (list[i].groupID)
                byGroupID[*list[i].groupID].push_back(i);
            else
                withoutGroupID.push_back(i);
        }
    }
};

}  // namespace

void promote(std::vector<CleanItem>& duplicates, const std::string& home,
             const std::function<bool(const std::string& path)>& exists) {
    std::vector<Positions> sets;
    std::unordered_map<std::string_view, std::size_t> setOf;
    setOf.reserve(duplicates.size());
    for (std::size_t i = 0; i < duplicates.size(); ++i) {
        // The set key is a string_view into the list's own strings; nothing moves until the final
        // compaction, so the views stay valid.
        const auto [slot, added] = setOf.try_emplace(setKey(duplicates[i]), sets.size());
        if (added) sets.emplace_back();
        sets[slot->second].push_back(i);
    }

    std::optional<Lookup> lookup;
    std::vector<bool> gone(duplicates.size(), false);
    bool anyGone = false;
    for (const Positions& set : sets) {
        const CleanItem& first = duplicates[set.front()];
        if (!first.keeperPath || exists(*first.keeperPath)) continue;
        if (!lookup) lookup.emplace(duplicates);
        // Every entry with the first member's id is marked, even ones grouped in another set,
        // since an id may be listed more than once.
        for (std::size_t i : lookup->byId[first.id]) gone[i] = true;
        anyGone = true;
        if (!first.url) continue;
        const std::string keeper = *first.url;
        const std::string shown = Fmt::displayPath(keeper, home);
        const std::string whatItIs =
            "Byte-for-byte identical to " + shown + " (" + std::to_string(set.size()) + " copies left).";
        const std::string loss = "Nothing \u2014 an identical copy stays at " + shown + ".";
        // All entries without a groupID share withoutGroupID, so a promotion in any such set
        // rewrites each of them.
        for (std::size_t i : first.groupID ? lookup->byGroupID[*first.groupID] : lookup->withoutGroupID) {
            if (gone[i]) continue;
            duplicates[i].keeperPath = keeper;
            duplicates[i].whatItIs = whatItIs;
            duplicates[i].lossIfDeleted = loss;
        }
    }
    if (!anyGone) return;
    // Stable compaction: surviving entries slide forward in order, then the tail is cut.
    std::size_t next = 0;
    for (std::size_t i = 0; i < duplicates.size(); ++i)
        if (!gone[i]) duplicates[next++] = std::move(duplicates[i]);
    duplicates.resize(next);
}

}  // namespace harrowfen::KeptCopies
