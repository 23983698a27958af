#pragma once
// The rows of the disk category screen: a flat list model over the store's
// vector of one category, narrowed by the search. Rows hold only the item's
// id and its position in the store's vector; the duplicates category gets a
// title row before each set of identical files.
//
// `update()` brings the rows to the store's current list: when the rows
// stay the same, their cells are reported changed; otherwise the layout
// changes with every persistent index moved to its id's new row (or
// dropped), so the selected row, the current row and the scroll position
// survive searches and store changes. No model reset except when the
// category changes.

#include <QAbstractListModel>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/Models.h"

namespace harrowfen {

class AppState;

class CategoryListModel : public QAbstractListModel {
public:
    enum Role {
        // bool: a duplicate set's title row
        SectionRole = Qt::UserRole + 1,
    };

    explicit CategoryListModel(const AppState& state, QObject* parent = nullptr);

    // Re-reads the category's list from the store and narrows it by `search`.
    void update(DiskCategory category, const QString& search);

    DiskCategory category() const { return m_category; }
    // The item a row shows; null for a title row, or when the store changed
    // since the last update and the row's record is gone.
    const CleanItem* item(int row) const;
    const CleanItem* item(const QModelIndex& index) const { return item(index.row()); }
    bool isSection(int row) const;
    // The row showing the item with this id, else -1.
    int rowOf(const std::string& id) const;
    // Size of the first item the search keeps; every bar is scaled to it.
    std::int64_t maxSize() const { return m_maxSize; }
    // Items (not title rows) the search keeps.
    int shownItems() const { return m_shownItems; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        std::string key;     // the item's id, or the set's key for a title row
        std::size_t at = 0;  // position in the store's list (item rows)
        QString title;       // title rows
        bool section = false;
        bool operator==(const Row& other) const { return section == other.section && key == other.key; }
    };
    std::vector<Row> buildRows(const std::vector<CleanItem>& list, const QString& search) const;
    void moveTo(std::vector<Row> rows);

    const AppState& m_state;
    DiskCategory m_category = DiskCategory::rebuildable;
    bool m_started = false;
    std::vector<Row> m_rows;
    std::int64_t m_maxSize = 0;
    int m_shownItems = 0;
};

}  // namespace harrowfen
