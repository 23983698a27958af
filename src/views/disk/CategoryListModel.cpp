#include "views/disk/CategoryListModel.h"

#include <unordered_map>

#include "state/AppState.h"
#include "views/disk/CategoryListing.h"
#include "views/kit/Text.h"

namespace harrowfen {

CategoryListModel::CategoryListModel(const AppState& state, QObject* parent)
    : QAbstractListModel(parent), m_state(state) {}

void CategoryListModel::Rows::add(std::string_view key, std::size_t at, int title) {
    rows.push_back({at, keys.size(), key.size(), title});
    keys.append(key);
}

void CategoryListModel::Rows::clear() {
    rows.clear();
    keys.clear();
    titles.clear();
}

bool CategoryListModel::Rows::sameRows(const Rows& other) const {
    if (rows.size() != other.rows.size()) return false;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].section() != other.rows[i].section() || key(i) != other.key(i)) return false;
    return true;
}

void CategoryListModel::buildRows(const std::vector<CleanItem>& list, const QString& search) {
    listing::filter(list, search, m_state.home(), m_kept);
    const std::vector<std::size_t>& kept = m_kept;
    Rows& rows = m_next;
    rows.clear();
    std::size_t keyBytes = 0;
    for (std::size_t at : kept) keyBytes += list[at].id.size();
    if (m_category == DiskCategory::duplicates) {
        const auto sections = listing::duplicateSections(list, kept);
        rows.rows.reserve(kept.size() + sections.size());
        for (const auto& section : sections) keyBytes += section.key.size();
        rows.keys.reserve(keyBytes);
        for (const auto& section : sections) {
            rows.add(section.key, 0, static_cast<int>(rows.titles.size()));
            rows.titles.push_back(listing::sectionTitle(list, section));
            for (std::size_t at : section.rows) rows.add(list[at].id, at, -1);
        }
    } else {
        rows.rows.reserve(kept.size());
        rows.keys.reserve(keyBytes);
        for (std::size_t at : kept) rows.add(list[at].id, at, -1);
    }
}

void CategoryListModel::update(DiskCategory category, const QString& search) {
    const std::vector<CleanItem>& list = m_state.items(category);
    const bool newCategory = !m_started || category != m_category;
    m_category = category;
    m_started = true;
    buildRows(list, search);
    m_shownItems = 0;
    m_maxSize = 0;
    for (const Row& row : m_next.rows) {
        if (row.section()) continue;
        if (m_shownItems++ == 0) m_maxSize = list[row.at].size;
    }
    if (newCategory) {
        beginResetModel();
        std::swap(m_rows, m_next);
        endResetModel();
        return;
    }
    moveToNext();
}

void CategoryListModel::moveToNext() {
    const Rows& rows = m_next;
    if (rows.sameRows(m_rows)) {
        // Same rows: report the ones whose record moved in the store or
        // whose title changed (none when only the search changed).
        int first = -1, last = -1;
        for (std::size_t i = 0; i < rows.rows.size(); ++i) {
            const Row& now = rows.rows[i];
            const Row& was = m_rows.rows[i];
            const bool changed = now.section() ? rows.titles[static_cast<std::size_t>(now.title)] !=
                                                     m_rows.titles[static_cast<std::size_t>(was.title)]
                                               : now.at != was.at;
            if (!changed) continue;
            if (first < 0) first = static_cast<int>(i);
            last = static_cast<int>(i);
        }
        std::swap(m_rows, m_next);
        if (first >= 0) emit dataChanged(index(first), index(last));
        return;
    }
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<bool, std::string>> keys;
    keys.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before) {
        const auto i = static_cast<std::size_t>(index.row());
        keys.emplace_back(m_rows.rows[i].section(), std::string(m_rows.key(i)));
    }
    std::swap(m_rows, m_next);
    QModelIndexList after;
    after.reserve(before.size());
    if (!before.isEmpty()) {
        std::unordered_map<std::string_view, int> itemRows, sectionRows;
        for (std::size_t i = 0; i < m_rows.rows.size(); ++i)
            (m_rows.rows[i].section() ? sectionRows : itemRows).try_emplace(m_rows.key(i), static_cast<int>(i));
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto& rowsByKey = keys[i].first ? sectionRows : itemRows;
            const auto found = rowsByKey.find(keys[i].second);
            after.push_back(found == rowsByKey.end() ? QModelIndex() : index(found->second, before[i].column()));
        }
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

const CleanItem* CategoryListModel::item(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= m_rows.rows.size()) return nullptr;
    const Row& r = m_rows.rows[static_cast<std::size_t>(row)];
    if (r.section()) return nullptr;
    const std::vector<CleanItem>& list = m_state.items(m_category);
    if (r.at >= list.size() || list[r.at].id != m_rows.key(r)) return nullptr;
    return &list[r.at];
}

bool CategoryListModel::isSection(int row) const {
    return row >= 0 && static_cast<std::size_t>(row) < m_rows.rows.size() &&
           m_rows.rows[static_cast<std::size_t>(row)].section();
}

int CategoryListModel::rowOf(const std::string& id) const {
    for (std::size_t i = 0; i < m_rows.rows.size(); ++i)
        if (!m_rows.rows[i].section() && m_rows.key(i) == id) return static_cast<int>(i);
    return -1;
}

int CategoryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.rows.size());
}

QVariant CategoryListModel::data(const QModelIndex& index, int role) const {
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
            return m_state.selection().contains(std::string(m_rows.key(row))) ? Qt::Checked : Qt::Unchecked;
        default:
            return {};
    }
}

Qt::ItemFlags CategoryListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    if (isSection(index.row())) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace harrowfen
