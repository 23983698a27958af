/*
 * Builds the sidebar's fixed list of rows once in the constructor and serves them to Qt views as a
 * flat list model. The rows are an overview destination, a "Disk" section with one destination per
 * disk category, and a "Memory" section with the processes destination. refresh() recomputes each
 * destination's trailing item from AppState and emits dataChanged only for rows whose entry
 * compares unequal afterwards, relying on SidebarEntry's defaulted equality. rowOf() maps a route
 * back to its row for selection, and turning() tells whether any spinner shows.
 */
#include "views/window/SidebarModel.h"

#include <algorithm>

#include "model/Util.h"
#include "state/AppState.h"
#include "views/kit/Text.h"

namespace harrowfen {
namespace {

// Only the kind and title are set; the route and trailing item keep their defaults, and the title
// is decoded as UTF-8.
SidebarEntry section(const char* title) {
    SidebarEntry made;
    made.kind = SidebarEntry::Kind::section;
    made.title = QString::fromUtf8(title);
    return made;
}

// The kind stays at its default, destination, and trailing starts as none until refresh() sets it.
SidebarEntry destination(QString title, std::string symbol, Route route) {
    SidebarEntry made;
    made.title = std::move(title);
    made.symbol = std::move(symbol);
    made.route = route;
    return made;
}

}  // namespace

// Scanned wins over scanning, so a category already scanned keeps its size while another scan
// runs; (false, true) gives spinner and (false, false) gives none.
SidebarEntry::Trailing categoryTrailing(bool scanned, bool scanning) {
    if (scanned) return SidebarEntry::Trailing::size;
    return scanning ? SidebarEntry::Trailing::spinner : SidebarEntry::Trailing::none;
}

// Nothing here inserts or removes rows after construction, so the row numbers from rowOf() stay
// fixed for the model's life.
SidebarModel::SidebarModel(QObject* parent) : QAbstractListModel(parent) {
    m_entries.push_back(destination(QStringLiteral("Overview"), "gauge.with.dots.needle.67percent", Route::overview()));
    m_entries.push_back(section("Disk"));
    for (DiskCategory category : allDiskCategories)
        m_entries.push_back(destination(qText(title(category)), std::string(icon(category)), Route::disk(category)));
    m_entries.push_back(section("Memory"));
    SidebarEntry processes = destination(QStringLiteral("Processes"), "memorychip", Route::memory());
    // The processes row always shows the dot; refresh() only fills in its colour and word.
    processes.trailing = SidebarEntry::Trailing::dot;
    m_entries.push_back(std::move(processes));
}

// Each row is updated on a copy so the final comparison can tell whether anything changed; a
// refresh with unchanged state emits no dataChanged at all.
void SidebarModel::refresh(const AppState& state) {
    for (std::size_t row = 0; row < m_entries.size(); ++row) {
        SidebarEntry next = m_entries[row];
        if (next.kind != SidebarEntry::Kind::destination) continue;
        if (next.route.kind == Route::Kind::disk) {
            const DiskCategory category = next.route.category;
            next.trailing = categoryTrailing(state.scannedCategories().contains(category), state.scanning());
            // The size text is cleared whenever the trailing item is not the size, so no stale
            // size survives into data() or the equality check.
            next.size =
                next.trailing == SidebarEntry::Trailing::size ? qText(Fmt::bytes(state.total(category))) : QString();
        } else if (next.route.kind == Route::Kind::memory) {
            next.dot = state.processes().stats().pressureColor();
            next.dotWord = qText(state.processes().stats().pressureLabel());
        }
        // The comparison covers every field, so a change in the trailing kind, size, dot colour or
        // word each counts as a change.
        if (next == m_entries[row]) continue;
        m_entries[row] = std::move(next);
        const QModelIndex changed = index(static_cast<int>(row));
        emit dataChanged(changed, changed);
    }
}

// Only destination rows are searched, so a section's default route can never match; with no
// matching destination the result is nullopt.
std::optional<int> SidebarModel::rowOf(const Route& route) const {
    for (std::size_t row = 0; row < m_entries.size(); ++row)
        if (m_entries[row].kind == SidebarEntry::Kind::destination && m_entries[row].route == route)
            return static_cast<int>(row);
    return std::nullopt;
}

// By categoryTrailing, this can only be true for an unscanned category while state.scanning()
// holds.
bool SidebarModel::turning() const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const SidebarEntry& e) { return e.trailing == SidebarEntry::Trailing::spinner; });
}

// A flat list: asking for the children of any valid index gives no rows.
int SidebarModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant SidebarModel::data(const QModelIndex& index, int role) const {
    // Rows past the end give an empty QVariant rather than reading past m_entries.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const SidebarEntry& row = entry(index.row());
    if (role == Qt::DisplayRole) return row.title;
    // What the trailing item shows, in words: the size, or the memory
    // pressure that the dot shows in colour.
    const bool words = row.trailing == SidebarEntry::Trailing::dot && !row.dotWord.isEmpty();
    if (role == Qt::AccessibleTextRole) {
        // A row titled "X" with size "1.2 GB" reads "X, 1.2 GB".
        if (row.trailing == SidebarEntry::Trailing::size) return row.title + QStringLiteral(", ") + row.size;
        // The word is lowered inside the sentence, so "Normal" reads "Processes, memory pressure
        // normal".
        if (words) return row.title + QStringLiteral(", memory pressure ") + row.dotWord.toLower();
        return row.title;
    }
    // Only rows with something beyond their title get a tooltip; every other role falls through to
    // an empty QVariant.
    if (role == Qt::ToolTipRole && row.trailing == SidebarEntry::Trailing::size) return row.size;
    if (role == Qt::ToolTipRole && words) return QStringLiteral("Memory pressure: ") + row.dotWord;
    return {};
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex& index) const {
    // Section headers get no flags, so they are neither enabled nor selectable in the view.
    if (!index.isValid() || entry(index.row()).kind == SidebarEntry::Kind::section) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace harrowfen
