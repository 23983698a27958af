/*
 * Turns the store's vector for one category into the rows of a flat list model, and keeps the
 * views' persistent indexes on the same ids as those rows change. update() builds a fresh row
 * vector through buildRows and recounts the shown items and the first item's size. On the first
 * call or a category switch it then resets the model; otherwise it passes the rows to moveTo. Rows
 * compare by kind and key only, so item() checks each stored position against the current store
 * vector before returning a record.
 */
#include "views/CategoryListModel.h"

#include <unordered_map>
#include <unordered_set>

#include "state/AppState.h"
#include "views/CategoryListing.h"
#include "views/Text.h"

namespace harrowfen {

CategoryListModel::CategoryListModel(const AppState& state, QObject* parent)
    : QAbstractListModel(parent), m_state(state) {}

std::vector<CategoryListModel::Row> CategoryListModel::buildRows(const std::vector<CleanItem>& list,
                                                                 const QString& search) const {
    // filter returns positions into `list`, and those positions become Row::at; `seen` holds views
    // of ids owned by the store's vector.
    const std::vector<std::size_t> kept = listing::filter(list, search, m_state.home());
    std::vector<Row> rows;
    // A list with one id twice would give two rows one id: the first wins,
    // as it does in the inspector.
    std::unordered_set<std::string_view> seen;
    seen.reserve(kept.size());
    auto addItem = [&](std::size_t at) {
        if (!seen.insert(list[at].id).second) return;
        rows.push_back({list[at].id, at, {}, false});
    };
    // Each duplicate set gets a title row (its key, position 0) followed by its kept items.
    // Because `seen` spans every set, an id appears under only its first set.
    if (m_category == DiskCategory::duplicates) {
        const auto sections = listing::duplicateSections(list, kept);
        rows.reserve(kept.size() + sections.size());
        for (const auto& section : sections) {
            rows.push_back({section.key, 0, listing::sectionTitle(list, section), true});
            for (std::size_t at : section.rows) addItem(at);
        }
    } else {
        rows.reserve(kept.size());
        for (std::size_t at : kept) addItem(at);
    }
    return rows;
}

void CategoryListModel::update(DiskCategory category, const QString& search) {
    const std::vector<CleanItem>& list = m_state.items(category);
    // This is read before m_category is overwritten. m_started makes the very first call a reset
    // even when the category equals the default.
    const bool newCategory = !m_started || category != m_category;
    m_category = category;
    m_started = true;
    std::vector<Row> rows = buildRows(list, search);
    m_shownItems = 0;
    m_maxSize = 0;
    // Title rows are not counted. The post-increment takes m_maxSize from the first item row: rows
    // [title, 3 GB, 1 GB] give 2 shown items and a maximum of 3 GB.
    for (const Row& row : rows) {
        if (row.section) continue;
        if (m_shownItems++ == 0) m_maxSize = list[row.at].size;
    }
    if (newCategory) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    moveTo(std::move(rows));
}

void CategoryListModel::moveTo(std::vector<Row> rows) {
    if (rows == m_rows) {
        // Same rows: positions in the store and titles may have moved on.
        m_rows = std::move(rows);
        if (!m_rows.empty()) emit dataChanged(index(0), index(rowCount() - 1));
        return;
    }
    emit layoutAboutToBeChanged();
    // The keys are read from the old rows before m_rows is replaced, because the persistent
    // indexes still refer to the old layout.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<bool, std::string>> keys;
    keys.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before) {
        const Row& row = m_rows[static_cast<std::size_t>(index.row())];
        keys.emplace_back(row.section, row.key);
    }
    m_rows = std::move(rows);
    QModelIndexList after;
    after.reserve(before.size());
    if (!before.isEmpty()) {
        // Sets and items use separate maps, so a set key equal to an item id cannot land an index
        // on the wrong kind of row. try_emplace keeps the first row for a repeated key.
        std::unordered_map<std::string_view, int> itemRows, sectionRows;
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            (m_rows[i].section ? sectionRows : itemRows).try_emplace(m_rows[i].key, static_cast<int>(i));
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto& rowsByKey = keys[i].first ? sectionRows : itemRows;
            const auto found = rowsByKey.find(keys[i].second);
            // An index whose key has gone becomes invalid, and the column is carried over
            // unchanged.
            after.push_back(found == rowsByKey.end() ? QModelIndex() : index(found->second, before[i].column()));
        }
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

const CleanItem* CategoryListModel::item(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.size()) return nullptr;
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    if (r.section) return nullptr;
    const std::vector<CleanItem>& list = m_state.items(m_category);
    // This protects against a store vector that changed after update(): a position out of range,
    // or another id at it, gives null instead of a different item.
    if (r.at >= list.size() || list[r.at].id != r.key) return nullptr;
    return &list[r.at];
}

bool CategoryListModel::isSection(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < m_rows.size() && m_rows[static_cast<std::size_t>(row)].section;
}

int CategoryListModel::rowOf(const std::string& id) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].section && m_rows[i].key == id) return static_cast<int>(i);
    return -1;
}

int CategoryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant CategoryListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
        case SectionRole:
            return row.section;
        case Qt::DisplayRole:
            if (row.section) return row.title;
            if (const CleanItem* shown = item(index.row())) return qText(shown->name);
            return {};
        case Qt::CheckStateRole:
            if (row.section) return {};
            // Selection is kept by id, so the check survives rows moving.
            return m_state.selection().contains(row.key) ? Qt::Checked : Qt::Unchecked;
        default:
            return {};
    }
}

Qt::ItemFlags CategoryListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Title rows are enabled but cannot be selected.
    if (isSection(index.row())) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace harrowfen
