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
#include <string_view>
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
        std::size_t at = 0;        // position in the store's list (item rows)
        std::size_t keyStart = 0;  // the item's id, or the set's key, in Rows::keys
        std::size_t keyLength = 0;
        int title = -1;  // title rows: index in Rows::titles
        bool section() const { return title >= 0; }
    };
    // Keys live in one buffer: a keystroke over 100,000 rows makes no
    // allocation per row.
    struct Rows {
        std::vector<Row> rows;
        std::string keys;
        std::vector<QString> titles;
        std::string_view key(const Row& row) const {
            return std::string_view(keys).substr(row.keyStart, row.keyLength);
        }
        std::string_view key(std::size_t i) const { return key(rows[i]); }
        void add(std::string_view key, std::size_t at, int title);
        void clear();
        bool sameRows(const Rows& other) const;
    };
    // Fills m_next.
    void buildRows(const std::vector<CleanItem>& list, const QString& search);
    // Makes m_next the shown rows.
    void moveToNext();

    const AppState& m_state;
    DiskCategory m_category = DiskCategory::rebuildable;
    bool m_started = false;
    Rows m_rows;
    // The rows being built, and the filter's positions: kept between updates
    // so that a keystroke reuses their memory (fresh pages cost more than
    // the search itself at 100,000 rows).
    Rows m_next;
    std::vector<std::size_t> m_kept;
    std::int64_t m_maxSize = 0;
    int m_shownItems = 0;
};

}  // namespace harrowfen
