#include "state/LastCopies.h"

#include <unordered_map>

namespace harrowfen {

DoomedPaths::DoomedPaths(const std::vector<CleanItem>& items) {
    for (const CleanItem& item : items)
        if (item.url) m_paths.insert(*item.url);
}

bool DoomedPaths::contains(std::string_view path) const {
    if (m_paths.contains(path)) return true;
    // Every prefix ending just before or just after a "/": a location without
    // a trailing "/" matches the first form, one with it the second.
    for (std::size_t slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1)) {
        if (m_paths.contains(path.substr(0, slash)) || m_paths.contains(path.substr(0, slash + 1))) return true;
    }
    return false;
}

LastCopyPlan protectLastCopies(const std::vector<CleanItem>& toClean, const std::vector<CleanItem>& duplicates,
                               const ExistsTest& exists) {
    const DoomedPaths doomed(toClean);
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

    const auto gone = [&](const std::string& path) { return doomed.contains(path) || !exists(path); };
    std::unordered_set<std::string_view> keptBack;
    LastCopyPlan plan;
    for (const auto& members : groups) {
        const CleanItem& first = *members.front();
        if (!first.keeperPath) continue;
        bool everyCopyGoes = gone(*first.keeperPath);
        for (const CleanItem* member : members) {
            if (!everyCopyGoes) break;
            if (member->url) everyCopyGoes = gone(*member->url);
        }
        if (!everyCopyGoes) continue;
        for (const CleanItem* member : members) {
            if (!cleaningIds.contains(member->id)) continue;
            keptBack.insert(member->id);
            plan.notes.push_back("Kept " + member->name + " \u2014 it would have been the last copy");
            break;
        }
    }
    for (const CleanItem& item : toClean)
        if (!keptBack.contains(item.id)) plan.kept.push_back(item);
    return plan;
}

}  // namespace harrowfen
