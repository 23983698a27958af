/*
 * Turns filtered process groups into one flat row list: a group row per group, then, for each
 * expanded group, a row per kept process, each row named by a string key that the static codec
 * functions build and parse. `update` builds the new rows against the incoming groups and hands
 * them to KeyedListModel::replaceRows, which swaps them in through a callback. When the key
 * sequence is unchanged, `sameFace` compares each row with its predecessor and `reportRows` emits
 * one dataChanged per run of differing rows. Row::checked caches each checkbox so `marksChanged`
 * can report only the rows that flipped. The uid and own pid from `setRules` are read only while
 * rows are built, so they take effect at the next `update`.
 */
#include "views/memory/ProcessListModel.h"

#include <charconv>
#include <utility>

#include "model/Util.h"
#include "process/ProcessMonitor.h"
#include "views/kit/Text.h"
#include "views/memory/ProcessTexts.h"

namespace harrowfen {
namespace {

// Each key kind starts with its own prefix, so a group key and a process key never collide,
// whatever the group id holds.
constexpr std::string_view groupPrefix = "g:";
constexpr std::string_view processPrefix = "p:";

}  // namespace

std::string ProcessListModel::groupKey(std::string_view groupId) {
    return std::string(groupPrefix) + std::string(groupId);
}

std::string ProcessListModel::processKey(std::int32_t pid) { return std::string(processPrefix) + std::to_string(pid); }

// The result views into `key` itself and lives only as long as its storage; "g:abc" gives "abc",
// "p:42" gives none.
std::optional<std::string_view> ProcessListModel::groupIdOf(std::string_view key) {
    if (!key.starts_with(groupPrefix)) return std::nullopt;
    return key.substr(groupPrefix.size());
}

// Examples: "p:17" and "p:+17" give 17, "p:-5" gives -5, while "p:+-5", "p:", "p:12x" and
// "p:2147483648" give none.
std::optional<std::int32_t> ProcessListModel::pidOf(std::string_view key) {
    if (!key.starts_with(processPrefix)) return std::nullopt;
    std::string_view digits = key.substr(processPrefix.size());
    // "+" as well as "-" may lead; from_chars takes only the latter.
    if (digits.starts_with('+')) {
        digits.remove_prefix(1);
        // from_chars would accept this '-' as the sign, so "+-" has to be rejected here.
        if (digits.starts_with('-')) return std::nullopt;
    }
    std::int32_t pid = 0;
    const char* end = digits.data() + digits.size();
    const auto [stop, error] = std::from_chars(digits.data(), end, pid);
    // An empty rest ("p:" or "p:+"), an out-of-range value and trailing characters (stop short of
    // end) all fail.
    if (digits.empty() || error != std::errc() || stop != end) return std::nullopt;
    return pid;
}

ProcessListModel::ProcessListModel(const ProcessMarks& marks, QObject* parent)
    : KeyedListModel(parent), m_marks(marks) {}

void ProcessListModel::setRules(std::uint32_t uid, std::int32_t ownPid) {
    m_uid = uid;
    m_ownPid = ownPid;
}

// Keys are added in the same order as rows, so row i and key i name the same item; a group row
// holds every quittable pid of its kept processes. Row::group and Row::process index into
// m_groups, which is why `update` has the new groups in place while calling this.
void ProcessListModel::buildRows(const std::set<std::string>& expanded, std::vector<Row>& rows, RowKeys& keys) const {
    rows.reserve(m_groups.size());
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        const FilteredGroup& group = m_groups[g];
        const bool open = expanded.contains(group.group->id);
        Row groupRow{static_cast<int>(g), -1, Marking::quittablePids(group.processes, m_uid, m_ownPid), open};
        // Stored so marksChanged can later tell which checkboxes flipped.
        groupRow.checked = Marking::allMarked(groupRow.quittable, m_marks);
        rows.push_back(std::move(groupRow));
        keys.add({}, groupKey(group.group->id));
        // Group membership in `expanded` is by group id, not by key.
        if (!open) continue;
        for (std::size_t p = 0; p < group.processes.size(); ++p) {
            const ProcInfo& process = *group.processes[p];
            Row row{static_cast<int>(g), static_cast<int>(p), {}, false};
            if (process.isQuittable(m_uid, m_ownPid)) row.quittable.push_back(process.pid);
            row.checked = Marking::allMarked(row.quittable, m_marks);
            rows.push_back(std::move(row));
            keys.add({}, processKey(process.pid));
        }
    }
}

void ProcessListModel::update(std::shared_ptr<const ProcessSnapshot> source, std::vector<FilteredGroup> groups,
                              const std::set<std::string>& expanded) {
    // The rows are built against the new groups, which take the old ones'
    // place only at the moment the rows change: a view asking for data
    // before then reads the old rows in the old groups, which stay alive
    // (with the old snapshot they point into) until this update is done.
    std::swap(m_groups, groups);
    std::vector<Row> rows;
    RowKeys keys;
    buildRows(expanded, rows, keys);
    // Computed while the new groups sit in m_groups.
    const double barScale = ProcessFilter::barScale(m_groups);
    // Swapped back so the view keeps reading the old groups until replaceRows runs the callback.
    std::swap(m_groups, groups);
    // Keeps the old snapshot alive to the end of this function: the old groups, soon back in
    // `groups`, point into it and sameFace still reads them.
    const auto previous = std::move(m_source);
    m_source = std::move(source);
    const double previousScale = m_barScale;
    // Afterwards `groups` and `rows` hold the ones before.
    const bool sameKeys = replaceRows(keys, [&] {
        std::swap(m_groups, groups);
        std::swap(m_rows, rows);
        m_barScale = barScale;
    });
    // With different keys, row i before and after need not be the same item, so there is nothing
    // per row to compare.
    if (!sameKeys) return;
    const Shown before{groups, rows, previousScale}, now{m_groups, m_rows, m_barScale};
    std::vector<bool> changed(m_rows.size());
    // Same keys means the same row count, so every index is valid in both.
    for (std::size_t row = 0; row < m_rows.size(); ++row) changed[row] = !sameFace(before, now, row);
    reportRows(changed);
}

// Only what the row draws is compared. A group row compares its name, icon, process count, main
// pid, whether the main runs as root (which picks the fallback icon), CPU, memory and the bar
// scale. A process row compares its name, CPU and memory; its pid is already part of the key.
// quittable covers both the checkbox's enabled state and the lock.
bool ProcessListModel::sameFace(const Shown& before, const Shown& now, std::size_t row) {
    const Row& was = before.rows[row];
    const Row& is = now.rows[row];
    if (was.quittable != is.quittable || was.expanded != is.expanded || was.checked != is.checked) return false;
    const FilteredGroup& wasGroup = before.groups[static_cast<std::size_t>(was.group)];
    const FilteredGroup& isGroup = now.groups[static_cast<std::size_t>(is.group)];
    if (is.process < 0) {
        const ProcInfo& wasMain = wasGroup.main();
        const ProcInfo& isMain = isGroup.main();
        return wasGroup.group->name == isGroup.group->name && wasGroup.group->iconPath == isGroup.group->iconPath &&
               wasGroup.processes.size() == isGroup.processes.size() && wasMain.pid == isMain.pid &&
               (wasMain.uid == 0) == (isMain.uid == 0) && wasGroup.cpu == isGroup.cpu &&
               wasGroup.memory == isGroup.memory && before.barScale == now.barScale;
    }
    const ProcInfo& wasProcess = *wasGroup.processes[static_cast<std::size_t>(was.process)];
    const ProcInfo& isProcess = *isGroup.processes[static_cast<std::size_t>(is.process)];
    return wasProcess.name == isProcess.name && wasProcess.cpu == isProcess.cpu &&
           wasProcess.memory == isProcess.memory;
}

// For changed = {F, T, T, F, T} this emits dataChanged for rows 1–2 and for row 4; empty `roles`
// stands for all roles.
void ProcessListModel::reportRows(const std::vector<bool>& changed, const QList<int>& roles) {
    std::size_t row = 0;
    while (row < changed.size()) {
        if (!changed[row]) {
            ++row;
            continue;
        }
        const std::size_t first = row;
        while (row < changed.size() && changed[row]) ++row;
        emit dataChanged(index(static_cast<int>(first)), index(static_cast<int>(row - 1)), roles);
    }
}

// Refreshes the cached state and reports only the check state role, so nothing else is repainted
// for its sake.
void ProcessListModel::marksChanged() {
    std::vector<bool> flipped(m_rows.size(), false);
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        const bool checked = Marking::allMarked(m_rows[row].quittable, m_marks);
        flipped[row] = checked != m_rows[row].checked;
        m_rows[row].checked = checked;
    }
    reportRows(flipped, {Qt::CheckStateRole});
}

// `row` must be in range; for a process row this is the group it belongs to.
const FilteredGroup& ProcessListModel::groupOf(int row) const {
    return m_groups[static_cast<std::size_t>(m_rows[static_cast<std::size_t>(row)].group)];
}

// A group row's process index is -1, so it must not be passed here.
const ProcInfo& ProcessListModel::processAt(int row) const {
    const Row& r = m_rows[static_cast<std::size_t>(row)];
    return *m_groups[static_cast<std::size_t>(r.group)].processes[static_cast<std::size_t>(r.process)];
}

// Recomputed from the current marks instead of Row::checked, so data() is right even before
// marksChanged has run.
bool ProcessListModel::checked(int row) const { return Marking::allMarked(quittable(row), m_marks); }

QVariant ProcessListModel::data(const QModelIndex& index, int role) const {
    // Rows past the end give an invalid QVariant, which the delegate checks through KeyRole.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int row = index.row();
    switch (role) {
        case Qt::DisplayRole:
            return isGroupRow(row) ? qText(groupOf(row).group->name) : qText(processAt(row).name);
        case Qt::AccessibleTextRole:
            // Read out as name and memory; counts, CPU and pid as the description.
            if (isGroupRow(row))
                return qText(groupOf(row).group->name) + QStringLiteral(", ") +
                       qText(Fmt::bytesOfUnsigned(groupOf(row).memory));
            return qText(processAt(row).name) + QStringLiteral(", ") +
                   qText(Fmt::bytesOfUnsigned(processAt(row).memory));
        case Qt::AccessibleDescriptionRole:
            if (isGroupRow(row)) {
                const FilteredGroup& group = groupOf(row);
                return ProcessTexts::groupSubtitle(static_cast<std::int64_t>(group.processes.size()),
                                                   group.main().pid) +
                       QStringLiteral(", ") + ProcessTexts::cpuWithUnit(group.cpu);
            }
            return ProcessTexts::pid(processAt(row).pid) + QStringLiteral(", ") +
                   ProcessTexts::cpuWithUnit(processAt(row).cpu);
        case Qt::CheckStateRole:
            // Wrapped as a Qt::CheckState, the form views expect for this role.
            return checked(row) ? Qt::Checked : Qt::Unchecked;
        case KeyRole:
            return qText(key(row));
        default:
            return {};
    }
}

Qt::ItemFlags ProcessListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // The list is flat, so no row has children.
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Rows with nothing quittable get no check box to toggle.
    if (!quittable(index.row()).empty()) f |= Qt::ItemIsUserCheckable;
    return f;
}

}  // namespace harrowfen
