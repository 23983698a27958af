/*
 * Holds the selection as a set of item ids and serves two caches built on demand: the item index,
 * rebuilt when the items' version moves, and the selected items, rebuilt when either the items' or
 * the selection's version moves. Each change to the selection bumps its version and emits
 * selectionChanged, so readers see it on their next call.
 */
#include "state/AppState.h"

namespace harrowfen {

const ItemIndex& AppState::allItems() const {
    if (m_indexVersion != m_itemsVersion) {
        m_index = ItemIndex(m_items);
        m_indexVersion = m_itemsVersion;
    }
    return m_index;
}

const std::vector<const CleanItem*>& AppState::selectedItems() const {
    // Ids whose item is gone stay in m_selection but are left out here, so the list can be shorter
    // than the selection; if a later item list holds the id again, the item is found once more.
    const std::pair versions{m_itemsVersion, m_selectionVersion};
    if (m_selectedVersion != versions) {
        const ItemIndex& index = allItems();
        m_selectedItems.clear();
        for (const std::string& id : m_selection)
            if (const CleanItem* item = index.find(id)) m_selectedItems.push_back(item);
        m_selectedVersion = versions;
    }
    return m_selectedItems;
}

void AppState::insertIntoSelection(const std::string& id) {
    m_selection.insert(id);
    ++m_selectionVersion;
    emit selectionChanged();
}

void AppState::removeFromSelection(const std::string& id) {
    m_selection.erase(id);
    ++m_selectionVersion;
    emit selectionChanged();
}

void AppState::insertIntoSelection(const std::vector<std::string>& ids) {
    // An empty list changes nothing, so there is no version bump and no signal.
    if (ids.empty()) return;
    m_selection.reserve(m_selection.size() + ids.size());
    for (const std::string& id : ids) m_selection.insert(id);
    ++m_selectionVersion;
    emit selectionChanged();
}

void AppState::selectAll(DiskCategory category) {
    const std::vector<CleanItem>& list = items(category);
    if (list.empty()) return;
    m_selection.reserve(m_selection.size() + list.size());
    for (const CleanItem& item : list) m_selection.insert(item.id);
    ++m_selectionVersion;
    emit selectionChanged();
}

void AppState::toggle(const std::string& id) {
    if (m_selection.contains(id))
        removeFromSelection(id);
    else
        insertIntoSelection(id);
}

void AppState::selectSafe(std::optional<DiskCategory> category) {
    bool any = false;
    const auto consider = [&](const CleanItem& item) {
        if (item.safety != Safety::safe) return;
        m_selection.insert(item.id);
        any = true;
    };
    if (category) {
        for (const CleanItem& item : items(*category)) consider(item);
    } else {
        for (const CleanItem* item : allItems().items()) consider(*item);
    }
    // The version moves only when at least one safe item was met; a safe item that was already
    // selected still counts as one.
    if (!any) return;
    ++m_selectionVersion;
    emit selectionChanged();
}

void AppState::deselect(DiskCategory category) {
    const std::vector<CleanItem>& list = items(category);
    if (list.empty()) return;
    for (const CleanItem& item : list) m_selection.erase(item.id);
    ++m_selectionVersion;
    emit selectionChanged();
}

}  // namespace harrowfen
