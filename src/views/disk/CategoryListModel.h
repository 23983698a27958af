#pragma once
// The rows of the disk category screen: a flat list model over the store's
// vector of one category, narrowed by the search. Rows hold only the item's
// id and its position in the store's vector; the duplicates category gets a
// title row before each set of identical files.
//
// Rows are keyed ("i:" + item id, "s:" + duplicate set key) and updated in place by
// KeyedListModel: when the rows stay the same, the cells whose record moved
// are reported changed; otherwise every persistent index follows its key,
// so the selected row, the current row and the scroll position survive
// searches and store changes. A model reset only when the category changes.

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Models.h"
#include "views/kit/KeyedListModel.h"

namespace harrowfen {

class AppState;

class CategoryListModel : public KeyedListModel {
public:
    enum Role {
        // bool: a duplicate set's title row
        SectionRole = Qt::UserRole + 1,
    };

    explicit CategoryListModel(const AppState& state, QObject* parent = nullptr);

    static constexpr std::string_view itemPrefix = "i:";
    static constexpr std::string_view sectionPrefix = "s:";
    static std::string itemKey(std::string_view id) { return std::string(itemPrefix) + std::string(id); }

    // Re-reads the category's list from the store and narrows it by `search`.
    void update(DiskCategory category, const QString& search);

    DiskCategory category() const { return m_category; }
    // The item a row shows; null for a title row, or when the store changed
    // since the last update and the row's record is gone.
    const CleanItem* item(int row) const;
    const CleanItem* item(const QModelIndex& index) const { return item(index.row()); }
    bool isSection(int row) const;
    // Size of the first item the search keeps; every bar is scaled to it.
    std::int64_t maxSize() const { return m_maxSize; }
    // Items (not title rows) the search keeps.
    int shownItems() const { return m_shownItems; }

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        std::size_t at = 0;  // position in the store's list (item rows)
        int title = -1;      // title rows: index in Rows::titles
        bool section() const { return title >= 0; }
    };
    struct Rows {
        std::vector<Row> rows;
        std::vector<QString> titles;
        void clear() {
            rows.clear();
            titles.clear();
        }
    };
    // Fills m_next and m_nextKeys.
    void buildRows(const std::vector<CleanItem>& list, const QString& search);
    // The rows whose record moved or whose title changed (none when only the
    // search changed), reported once the keys stayed the same.
    void reportChangedCells(const Rows& before);

    const AppState& m_state;
    DiskCategory m_category = DiskCategory::rebuildable;
    bool m_started = false;
    Rows m_rows;
    // The rows being built, and the filter's positions: kept between updates
    // so that a keystroke reuses their memory (fresh pages cost more than
    // the search itself at 100,000 rows).
    Rows m_next;
    RowKeys m_nextKeys;
    std::vector<std::size_t> m_kept;
    std::int64_t m_maxSize = 0;
    int m_shownItems = 0;
};

}  // namespace harrowfen
