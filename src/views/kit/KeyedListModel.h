#pragma once
// The base of every long list: a flat list model whose rows are known by a
// string key ("g:" + a group id, "p:" + a pid, an item's id…). A subclass
// builds the next rows' keys beside its own row records and hands both over
// with `replaceRows`, which updates the list in place:
//
// - same keys in the same order: nothing moves; the subclass then reports
//   the cells it changed (dataChanged);
// - otherwise one layout change carries every persistent index (the
//   selection, the current row, what the scroll position hangs on) to the
//   row with its key, or drops it when the key is gone.
//
// A model reset is left for a list that is another list altogether
// (`resetRows`). Keys live in one buffer: 100,000 rows cost no allocation
// per row.

#include <QAbstractListModel>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harrowfen {

// The keys of a list's rows, in order, in one buffer.
class RowKeys {
public:
    void clear();
    void reserve(std::size_t rows, std::size_t bytes);
    // Appends a row whose key is `prefix` followed by `key`.
    void add(std::string_view prefix, std::string_view key);
    std::size_t size() const { return m_ends.size(); }
    std::string_view operator[](std::size_t row) const;
    bool operator==(const RowKeys& other) const;

private:
    std::string m_bytes;
    std::vector<std::size_t> m_ends;  // where each row's key ends in m_bytes
};

class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    // The key of a row in range.
    std::string_view key(int row) const { return m_keys[static_cast<std::size_t>(row)]; }
    // The row with this key, if any.
    std::optional<int> rowOf(std::string_view key) const;

protected:
    // Makes `next` the rows' keys (`next` receives the old ones, so that
    // its memory serves the next build). `swapRecords` switches the
    // subclass's own row records at the one moment the rows change. Returns
    // true when the keys stayed the same: no layout change was announced and
    // the subclass reports changed cells itself.
    bool replaceRows(RowKeys& next, const std::function<void()>& swapRecords);
    // The same through a model reset: every persistent index is dropped.
    void resetRows(RowKeys& next, const std::function<void()>& swapRecords);

private:
    RowKeys m_keys;
};

}  // namespace harrowfen
