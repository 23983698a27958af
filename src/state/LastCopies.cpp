/*
 * Works out what a clean may remove without taking the last copy of a duplicate set. The paths
 * being cleaned form a PathPrefixSet, and the duplicates list is grouped by groupID or id. For
 * each group, a surviving copy is sought among its keeper path and its members' locations. When
 * none survives, the group's first member that is being cleaned is kept back with a note. Every
 * other cleaned member is then mapped to the surviving path, and the plan lists the items to clean
 * minus those kept back.
 */
#include "state/LastCopies.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "state/PathPrefixSet.h"

namespace harrowfen {

std::string keptBackNote(const std::string& name) {
    return "Kept " + name + " \u2014 it would have been the last copy";
}

LastCopyPlan protectLastCopies(const std::vector<CleanItem>& toClean, const std::vector<CleanItem>& duplicates,
                               const ExistsTest& exists) {
    std::vector<std::string> locations;
    for (const CleanItem& item : toClean)
        if (item.url) locations.push_back(*item.url);
    const PathPrefixSet doomed(locations);
    std::unordered_set<std::string_view> cleaningIds;
    for (const CleanItem& item : toClean) cleaningIds.insert(item.id);

    std::vector<std::vector<const CleanItem*>> groups;
    std::unordered_map<std::string_view, std::size_t> groupOf;
    for (const CleanItem& item : duplicates) {
        const std::string_view key = item.groupID ? std::string_view(*item.groupID) : std::string_view(item.id);
        const auto [at, isNew] = groupOf.try_emplace(key, groups.size());
        if (isNew) groups.emplace_back();
        groups[at->second].push_back(&item);
    }

    // A path counts as gone when the clean removes it or a folder above it, or when it is already
    // missing.
    const auto gone = [&](const std::string& path) { return doomed.containsOrIsBelow(path) || !exists(path); };
    std::unordered_set<std::string_view> keptBack;
    LastCopyPlan plan;
    for (const auto& members : groups) {
        const CleanItem& first = *members.front();
        if (!first.keeperPath) continue;
        const std::string* stays = gone(*first.keeperPath) ? nullptr : &*first.keeperPath;
        for (const CleanItem* member : members) {
            if (stays) break;
            if (member->url && !gone(*member->url)) stays = &*member->url;
        }
        if (!stays) {
            for (const CleanItem* member : members) {
                if (!cleaningIds.contains(member->id)) continue;
                keptBack.insert(member->id);
                plan.notes.push_back(keptBackNote(member->name));
                // The kept-back member's own location becomes the copy that stays; without a url
                // no path is named and the group adds nothing to keptCopyOf.
                if (member->url) stays = &*member->url;
                break;
            }
        }
        if (!stays) continue;
        for (const CleanItem* member : members)
            if (cleaningIds.contains(member->id) && !keptBack.contains(member->id))
                plan.keptCopyOf.insert_or_assign(member->id, *stays);
    }
    for (const CleanItem& item : toClean)
        if (!keptBack.contains(item.id)) plan.kept.push_back(item);
    return plan;
}

}  // namespace harrowfen
