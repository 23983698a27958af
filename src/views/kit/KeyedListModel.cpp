/*
 * Row keys sit end to end in one string, with an end offset per row. replaceRows swaps in a new
 * key list and remaps persistent indexes by key, unless the keys are unchanged.
 */
#include "views/kit/KeyedListModel.h"

#include <unordered_map>
#include <utility>

namespace harrowfen {

void RowKeys::clear() {
    m_bytes.clear();
    m_ends.clear();
}

void RowKeys::reserve(std::size_t rows, std::size_t bytes) {
    m_ends.reserve(rows);
    m_bytes.reserve(bytes);
}

void RowKeys::add(std::string_view prefix, std::string_view key) {
    m_bytes.append(prefix);
    m_bytes.append(key);
    m_ends.push_back(m_bytes.size());
}

std::string_view RowKeys::operator[](std::size_t row) const {
    // Each key runs from the previous row's end to its own; for keys "g:1" and "p:22", bytes
    // "g:1p:22" and ends {3, 7} give row 1 the range 3 to 7.
    const std::size_t start = row == 0 ? 0 : m_ends[row - 1];
    return std::string_view(m_bytes).substr(start, m_ends[row] - start);
}

bool RowKeys::operator==(const RowKeys& other) const { return m_ends == other.m_ends && m_bytes == other.m_bytes; }

int KeyedListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_keys.size());
}

// A linear scan that returns the first row holding the key.
std::optional<int> KeyedListModel::rowOf(std::string_view key) const {
    for (std::size_t row = 0; row < m_keys.size(); ++row)
        if (m_keys[row] == key) return static_cast<int>(row);
    return std::nullopt;
}

bool KeyedListModel::replaceRows(RowKeys& next, const std::function<void()>& swapRecords) {
    // With equal keys the rows keep their places, so no layout signal is sent; the swap still
    // hands the old buffer back in `next`.
    if (next == m_keys) {
        std::swap(m_keys, next);
        swapRecords();
        return true;
    }
    emit layoutAboutToBeChanged();
    const QModelIndexList before = persistentIndexList();
    // The old keys are copied as strings, so they do not depend on the buffer that `next` holds
    // after the swap.
    std::vector<std::string> keys;
    keys.reserve(static_cast<std::size_t>(before.size()));
    for (const QModelIndex& index : before) keys.emplace_back(key(index.row()));
    std::swap(m_keys, next);
    swapRecords();
    QModelIndexList after;
    after.reserve(before.size());
    if (!before.isEmpty()) {
        std::unordered_map<std::string_view, int> rows;
        rows.reserve(m_keys.size());
        // try_emplace keeps the first row of a duplicated key, so an index follows the key's first
        // occurrence.
        for (std::size_t row = 0; row < m_keys.size(); ++row) rows.try_emplace(m_keys[row], static_cast<int>(row));
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto found = rows.find(keys[i]);
            // A key no longer present maps to an invalid index, which drops that persistent index;
            // the column is kept.
            after.push_back(found == rows.end() ? QModelIndex() : index(found->second, before[i].column()));
        }
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
    return false;
}

void KeyedListModel::resetRows(RowKeys& next, const std::function<void()>& swapRecords) {
    beginResetModel();
    std::swap(m_keys, next);
    swapRecords();
    endResetModel();
}

}  // namespace harrowfen
