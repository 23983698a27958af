#pragma once
// The rows of the main window's sidebar: "Overview", the "Disk" section with
// one row per category, the "Memory" section with "Processes". Each
// destination row carries the route it selects and its trailing item: a
// category's size once scanned, a spinner while a scan still works on it, the
// memory-pressure dot on "Processes". The rows never change; refresh() updates
// the trailing items in place and reports only the rows that changed.

#include <QAbstractListModel>
#include <optional>
#include <string>
#include <vector>

#include "model/Models.h"
#include "views/kit/Route.h"

namespace harrowfen {

class AppState;

struct SidebarEntry {
    enum class Kind { section, destination };
    enum class Trailing { none, size, spinner, dot };

    Kind kind = Kind::destination;
    QString title;
    std::string symbol;
    Route route;  // destinations only
    Trailing trailing = Trailing::none;
    QString size;                        // Trailing::size
    NamedColor dot = NamedColor::green;  // Trailing::dot
    QString dotWord;                     // the dot in words ("Normal"), for the tooltip and screen readers

    bool operator==(const SidebarEntry&) const = default;
};

// A category row's trailing item: its size once the category is scanned,
// else a spinner while a scan runs, else nothing.
SidebarEntry::Trailing categoryTrailing(bool scanned, bool scanning);

class SidebarModel : public QAbstractListModel {
public:
    explicit SidebarModel(QObject* parent = nullptr);

    void refresh(const AppState& state);

    const SidebarEntry& entry(int row) const { return m_entries[static_cast<std::size_t>(row)]; }
    std::optional<int> rowOf(const Route& route) const;
    // Whether some row shows a spinner (the sidebar then keeps it turning).
    bool turning() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<SidebarEntry> m_entries;
};

}  // namespace harrowfen
