/*
 * Turns one category's list in the store into the rows of a flat list model. update re-reads the
 * list, buildRows filters it into m_kept and writes the rows and their keys into the m_next
 * buffers. Then either a full reset (new category) or a keyed replace runs, and the records are
 * swapped inside that callback. After the swap, m_next holds the previous rows, which
 * reportChangedCells compares against. item() checks each row against the store again, so a row
 * that no longer matches the store yields null instead of another item.
 */
#include "views/disk/CategoryListModel.h"

#include "state/AppState.h"
#include "views/disk/CategoryListing.h"
#include "views/kit/Text.h"

namespace harrowfen {

CategoryListModel::CategoryListModel(const AppState& state, QObject* parent) : KeyedListModel(parent), m_state(state) {}

void CategoryListModel::buildRows(const std::vector<CleanItem>& list, const QString& search) {
    listing::filter(list, search, m_state.home(), m_kept);
    const std::vector<std::size_t>& kept = m_kept;
    Rows& rows = m_next;
    RowKeys& keys = m_nextKeys;
    rows.clear();
    keys.clear();
    // The key bytes are summed first so keys.reserve can size its storage once; each key is a
    // prefix plus an id.
    std::size_t keyBytes = 0;
    for (std::size_t at : kept) keyBytes += itemPrefix.size() + list[at].id.size();
    // Each set becomes a title row (at 0, title pointing into titles) followed by its item rows;
    // for example 5 kept items in 2 sets give 7 rows.
    if (m_category == DiskCategory::duplicates) {
        const auto sections = listing::duplicateSections(list, kept);
        for (const auto& section : sections) keyBytes += sectionPrefix.size() + section.key.size();
        rows.rows.reserve(kept.size() + sections.size());
        keys.reserve(kept.size() + sections.size(), keyBytes);
        for (const auto& section : sections) {
            rows.rows.push_back({0, static_cast<int>(rows.titles.size())});
            keys.add(sectionPrefix, section.key);
            rows.titles.push_back(listing::sectionTitle(list, section));
            for (std::size_t at : section.rows) {
                rows.rows.push_back({at, -1});
                keys.add(itemPrefix, list[at].id);
            }
        }
    } else {
        rows.rows.reserve(kept.size());
        keys.reserve(kept.size(), keyBytes);
        for (std::size_t at : kept) {
            rows.rows.push_back({at, -1});
            keys.add(itemPrefix, list[at].id);
        }
    }
}

void CategoryListModel::update(DiskCategory category, const QString& search) {
    const std::vector<CleanItem>& list = m_state.items(category);
    // Only the first update or a switch of category resets the model; searches and store changes
    // go through the keyed replace.
    const bool newCategory = !m_started || category != m_category;
    m_category = category;
    m_started = true;
    buildRows(list, search);
    m_shownItems = 0;
    m_maxSize = 0;
    for (const Row& row : m_next.rows) {
        if (row.section()) continue;
        // The post-increment tests the old count, so only the first item row sets m_maxSize; for
        // duplicates that is the first item of the first set.
        if (m_shownItems++ == 0) m_maxSize = list[row.at].size;
    }
    const auto swapRecords = [this] { std::swap(m_rows, m_next); };
    if (newCategory) {
        resetRows(m_nextKeys, swapRecords);
        return;
    }
    // m_next holds the rows before once swapped.
    if (replaceRows(m_nextKeys, swapRecords)) reportChangedCells(m_next);
}

// One dataChanged spans from the first to the last differing row; rows 2 and 7 changing report 2
// to 7, unchanged rows between them included.
void CategoryListModel::reportChangedCells(const Rows& before) {
    int first = -1, last = -1;
    for (std::size_t i = 0; i < m_rows.rows.size(); ++i) {
        const Row& now = m_rows.rows[i];
        const Row& was = before.rows[i];
        // With equal keys, a title row can still have new text (a different total) and an item row
        // can have moved within the store's vector.
        const bool changed = now.section() ? m_rows.titles[static_cast<std::size_t>(now.title)] !=
                                                 before.titles[static_cast<std::size_t>(was.title)]
                                           : now.at != was.at;
        if (!changed) continue;
        if (first < 0) first = static_cast<int>(i);
        last = static_cast<int>(i);
    }
    if (first >= 0) emit dataChanged(index(first), index(last));
}

const CleanItem* CategoryListModel::item(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.rows.size()) return nullptr;
    const Row& r = m_rows.rows[static_cast<std::size_t>(row)];
    if (r.section()) return nullptr;
    const std::vector<CleanItem>& list = m_state.items(m_category);
    // If the store changed since the last update, the position may now hold another item; the id
    // after the "i:" prefix must match, else null.
    if (r.at >= list.size() || list[r.at].id != key(row).substr(itemPrefix.size())) return nullptr;
    return &list[r.at];
}

bool CategoryListModel::isSection(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < m_rows.rows.size() &&
           m_rows.rows[static_cast<std::size_t>(row)].section();
}

QVariant CategoryListModel::data(const QModelIndex& index, int role) const {
    // Rejects invalid indexes and any index with a parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = m_rows.rows[static_cast<std::size_t>(index.row())];
    switch (role) {
        case SectionRole:
            return row.section();
        case Qt::DisplayRole:
            if (row.section()) return m_rows.titles[static_cast<std::size_t>(row.title)];
            if (const CleanItem* shown = item(index.row())) return qText(shown->name);
            return {};
        case Qt::CheckStateRole:
            if (row.section()) return {};
            // The check state reads the id from the row's key rather than from the store, so it
            // answers even when item() would return null.
            return m_state.selection().contains(std::string(key(index.row()).substr(itemPrefix.size())))
                       ? Qt::Checked
                       : Qt::Unchecked;
        default:
            return {};
    }
}

Qt::ItemFlags CategoryListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Title rows are enabled but not selectable, so selection and the current row skip them.
    if (isSection(index.row())) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace harrowfen
