#include "views/memory/ProcessListModel.h"

#include <utility>

#include "views/kit/Text.h"

namespace harrowfen {

ProcessListModel::ProcessListModel(const ProcessMarks& marks, QObject* parent)
    : KeyedListModel(parent), m_marks(marks) {}

void ProcessListModel::setRules(std::uint32_t uid, std::int32_t ownPid) {
    m_uid = uid;
    m_ownPid = ownPid;
}

void ProcessListModel::buildRows(const std::set<std::string>& expanded, std::vector<Row>& rows, RowKeys& keys) const {
    rows.reserve(m_groups.size());
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        const FilteredGroup& group = m_groups[g];
        const bool open = expanded.contains(group.group->id);
        rows.push_back({static_cast<int>(g), -1, Marking::quittablePids(group.processes, m_uid, m_ownPid), open});
        keys.add(groupPrefix, group.group->id);
        if (!open) continue;
        for (std::size_t p = 0; p < group.processes.size(); ++p) {
            const ProcInfo& process = *group.processes[p];
            Row row{static_cast<int>(g), static_cast<int>(p), {}, false};
            if (process.isQuittable(m_uid, m_ownPid)) row.quittable.push_back(process.pid);
            rows.push_back(std::move(row));
            keys.add(processPrefix, std::to_string(process.pid));
        }
    }
}

void ProcessListModel::update(std::shared_ptr<const std::vector<ProcGroup>> source, std::vector<FilteredGroup> groups,
                              const std::set<std::string>& expanded) {
    // The rows are built against the new groups, which take the old ones'
    // place only at the moment the rows change: a view asking for data
    // before then reads the old rows in the old groups, which stay alive
    // until this update is done.
    std::swap(m_groups, groups);
    std::vector<Row> rows;
    RowKeys keys;
    buildRows(expanded, rows, keys);
    std::swap(m_groups, groups);
    auto previous = std::move(m_source);
    m_source = std::move(source);
    replaceRows(keys, [&] {
        m_groups = std::move(groups);
        m_barScale = ProcessFilter::barScale(m_groups);
        m_rows = std::move(rows);
    });
    if (!m_rows.empty()) emit dataChanged(index(0), index(rowCount() - 1));
}

void ProcessListModel::marksChanged() {
    if (!m_rows.empty()) emit dataChanged(index(0), index(rowCount() - 1), {Qt::CheckStateRole});
}

const FilteredGroup& ProcessListModel::groupOf(int row) const {
    return m_groups[static_cast<std::size_t>(m_rows[static_cast<std::size_t>(row)].group)];
}

const ProcInfo& ProcessListModel::processAt(int row) const {
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    return *m_groups[static_cast<std::size_t>(r.group)].processes[static_cast<std::size_t>(r.process)];
}

bool ProcessListModel::checked(int row) const { return Marking::allMarked(quittable(row), m_marks); }

QVariant ProcessListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int row = index.row();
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
