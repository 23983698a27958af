#pragma once
// The Memory screen's list as one flat model: for each filtered group its
// group row ("g:" + group id), followed by one row per kept process ("p:" +
// pid) while the group is expanded.
//
// `update` changes the rows in place through KeyedListModel (one layout
// change that carries the persistent indexes along by key, when the keys
// changed), and every row's data is announced as changed. So the selection,
// the current row and the scroll position survive a refresh; the model is
// never reset.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "views/kit/KeyedListModel.h"
#include "views/memory/ProcessFilter.h"
#include "views/memory/ProcessMarks.h"

namespace harrowfen {

class ProcessListModel : public KeyedListModel {
public:
    enum Role { KeyRole = Qt::UserRole + 1 };

    // `marks` is read whenever a checkbox is asked for; call marksChanged()
    // after changing it.
    explicit ProcessListModel(const ProcessMarks& marks, QObject* parent = nullptr);

    // The quit rules' user and own pid.
    void setRules(std::uint32_t uid, std::int32_t ownPid);
    // `groups` points into `source`, which the model keeps until the next
    // update: the rows never point into a store that has moved on.
    void update(std::shared_ptr<const std::vector<ProcGroup>> source, std::vector<FilteredGroup> groups,
                const std::set<std::string>& expanded);
    void marksChanged();

    static constexpr std::string_view groupPrefix = "g:";
    static constexpr std::string_view processPrefix = "p:";
    static std::string groupKey(const std::string& groupId) { return std::string(groupPrefix) + groupId; }
    static std::string processKey(std::int32_t pid) { return std::string(processPrefix) + std::to_string(pid); }

    const std::vector<FilteredGroup>& groups() const { return m_groups; }
    // Every group bar is scaled to this (the first group's memory, or 1).
    double barScale() const { return m_barScale; }

    bool isGroupRow(int row) const { return m_rows[static_cast<std::size_t>(row)].process < 0; }
    // The row's group (for a process row, the group it lies in).
    const FilteredGroup& groupOf(int row) const;
    // Process rows only.
    const ProcInfo& processAt(int row) const;
    // The pids its checkbox marks: a group's quittable pids, or the process's
    // own when quittable. Empty: the checkbox is disabled.
    const std::vector<std::int32_t>& quittable(int row) const {
        return m_rows[static_cast<std::size_t>(row)].quittable;
    }
    bool checked(int row) const;
    // Group rows: whether the group shows its processes.
    bool isExpanded(int row) const { return m_rows[static_cast<std::size_t>(row)].expanded; }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Row {
        int group = 0;
        int process = -1;  // index into the group's kept processes; -1: the group row
        std::vector<std::int32_t> quittable;
        bool expanded = false;
    };

    void buildRows(const std::set<std::string>& expanded, std::vector<Row>& rows, RowKeys& keys) const;

    const ProcessMarks& m_marks;
    std::uint32_t m_uid = 0;
    std::int32_t m_ownPid = 0;
    std::shared_ptr<const std::vector<ProcGroup>> m_source;
    std::vector<FilteredGroup> m_groups;
    double m_barScale = 1.0;
    std::vector<Row> m_rows;
};

}  // namespace harrowfen
