#include "views/memory/ProcessListModel.h"

#include <unordered_set>
#include <utility>

#include "views/kit/Text.h"

namespace harrowfen {

ProcessListModel::ProcessListModel(const ProcessMarks& marks, QObject* parent)
    : QAbstractListModel(parent), m_marks(marks) {}

void ProcessListModel::setRules(std::uint32_t uid, std::int32_t ownPid) {
    m_uid = uid;
    m_ownPid = ownPid;
}

std::vector<ProcessListModel::Row> ProcessListModel::buildRows(const std::set<std::string>& expanded) const {
    std::vector<Row> rows;
    rows.reserve(m_groups.size());
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        const FilteredGroup& group = m_groups[g];
        rows.push_back({groupKey(group.group->id), static_cast<int>(g), -1,
                        Marking::quittablePids(group.processes, m_uid, m_ownPid)});
        if (!expanded.contains(group.group->id)) continue;
        for (std::size_t p = 0; p < group.processes.size(); ++p) {
            const ProcInfo& process = *group.processes[p];
            Row row{processKey(process.pid), static_cast<int>(g), static_cast<int>(p), {}};
            if (process.isQuittable(m_uid, m_ownPid)) row.quittable.push_back(process.pid);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

void ProcessListModel::update(std::shared_ptr<const std::vector<ProcGroup>> source, std::vector<FilteredGroup> groups,
                              const std::set<std::string>& expanded) {
    // The old source stays alive until the rows no longer point into it.
    const auto previous = std::exchange(m_source, std::move(source));
    m_groups = std::move(groups);
    m_barScale = ProcessFilter::barScale(m_groups);
    std::vector<Row> target = buildRows(expanded);
    // Rows that stay point into the new groups before anything is announced,
    // so a view asking for data in between never reads the old ones.
    {
        std::unordered_map<std::string, const Row*> byKey;
        byKey.reserve(target.size());
        for (const Row& row : target) byKey.emplace(row.key, &row);
        for (Row& row : m_rows) {
            const auto it = byKey.find(row.key);
            if (it == byKey.end()) {
                row.group = -1;  // leaving: no data
                row.quittable.clear();
            } else {
                row = *it->second;
            }
        }
    }
    removeVanished(target);
    appendNew(target);
    reorderTo(std::move(target));
    if (!m_rows.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

// Runs of rows whose key is not in `target`, removed from the back.
void ProcessListModel::removeVanished(const std::vector<Row>& target) {
    std::unordered_set<std::string> keep;
    keep.reserve(target.size());
    for (const Row& row : target) keep.insert(row.key);
    int end = rowCount();
    while (end > 0) {
        if (keep.contains(m_rows[static_cast<std::size_t>(end - 1)].key)) {
            --end;
            continue;
        }
        int first = end - 1;
        while (first > 0 && !keep.contains(m_rows[static_cast<std::size_t>(first - 1)].key)) --first;
        beginRemoveRows(QModelIndex(), first, end - 1);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + end);
        endRemoveRows();
        end = first;
    }
    reindex();
}

// Rows of `target` not yet present go in at the end, in one insertion.
void ProcessListModel::appendNew(std::vector<Row>& target) {
    std::vector<Row> added;
    for (const Row& row : target)
        if (!m_index.contains(row.key)) added.push_back(row);
    if (added.empty()) return;
    const int first = rowCount();
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(added.size()) - 1);
    for (Row& row : added) m_rows.push_back(std::move(row));
    endInsertRows();
    reindex();
}

// Same keys, maybe another order: a layout change that moves the persistent
// indexes with their keys. Always taken, since the rows' group and process
// indexes point into the new groups.
void ProcessListModel::reorderTo(std::vector<Row> target) {
    bool sameOrder = target.size() == m_rows.size();
    for (std::size_t i = 0; sameOrder && i < target.size(); ++i) sameOrder = target[i].key == m_rows[i].key;
    if (sameOrder) {
        m_rows = std::move(target);
        return;
    }
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    std::vector<std::string> beforeKeys;
    beforeKeys.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& old : before) beforeKeys.push_back(key(old.row()));
    m_rows = std::move(target);
    reindex();
    QModelIndexList after;
    after.reserve(before.size());
    for (const std::string& k : beforeKeys) {
        const auto row = rowOf(k);
        after.push_back(row ? index(*row) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

void ProcessListModel::reindex() {
    m_index.clear();
    m_index.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) m_index.emplace(m_rows[i].key, static_cast<int>(i));
}

void ProcessListModel::marksChanged() {
    if (!m_rows.empty()) emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

std::optional<int> ProcessListModel::rowOf(const std::string& key) const {
    const auto it = m_index.find(key);
    if (it == m_index.end()) return std::nullopt;
    return it->second;
}

const FilteredGroup& ProcessListModel::groupOf(int row) const {
    return m_groups[static_cast<std::size_t>(m_rows[static_cast<std::size_t>(row)].group)];
}

const ProcInfo& ProcessListModel::processAt(int row) const {
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    return *m_groups[static_cast<std::size_t>(r.group)].processes[static_cast<std::size_t>(r.process)];
}

bool ProcessListModel::checked(int row) const { return Marking::allMarked(quittable(row), m_marks); }

int ProcessListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant ProcessListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int row = index.row();
    if (m_rows[static_cast<std::size_t>(row)].group < 0) return {};
    switch (role) {
        case Qt::DisplayRole:
            return isGroupRow(row) ? qText(groupOf(row).group->name) : qText(processAt(row).name);
        case Qt::CheckStateRole:
            return checked(row) ? Qt::Checked : Qt::Unchecked;
        case KeyRole:
            return qText(key(row));
        default:
            return {};
    }
}

Qt::ItemFlags ProcessListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (!quittable(index.row()).empty()) f |= Qt::ItemIsUserCheckable;
    return f;
}

}  // namespace harrowfen
