#pragma once
// The Memory screen's list as one flat model: for each filtered group its
// group row ("g:" + group id), followed by one row per kept process ("p:" +
// pid) while the group is expanded. The keys are also the screen's focus;
// groupKey, processKey and the two readers below are their one codec.
//
// `update` changes the rows in place through KeyedListModel: when the keys
// stayed the same, only the rows that show something else (figures, name,
// checkbox, chevron, bar) are reported changed; otherwise one layout change
// carries the persistent indexes along by key. So the selection, the current
// row and the scroll position survive a refresh; the model is never reset.

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "views/kit/KeyedListModel.h"
#include "views/memory/ProcessFilter.h"
#include "views/memory/ProcessMarks.h"

namespace harrowfen {

struct ProcessSnapshot;

class ProcessListModel : public KeyedListModel {
public:
    enum Role { KeyRole = Qt::UserRole + 1 };

    // `marks` is read whenever a checkbox is asked for; call marksChanged()
    // after changing it.
    explicit ProcessListModel(const ProcessMarks& marks, QObject* parent = nullptr);

    // The quit rules' user and own pid.
    void setRules(std::uint32_t uid, std::int32_t ownPid);
    // `groups` points into `source`, which the model keeps until the next
    // update: the rows never point into a snapshot that has gone.
    void update(std::shared_ptr<const ProcessSnapshot> source, std::vector<FilteredGroup> groups,
                const std::set<std::string>& expanded);
    // Reports the rows whose checkbox the new marks turn on or off.
    void marksChanged();

    // The row keys: "g:" + a group id, "p:" + a pid in decimal.
    static std::string groupKey(std::string_view groupId);
    static std::string processKey(std::int32_t pid);
    // What a key names: the group id after "g:", or the pid after "p:"
    // (decimal, an optional sign, 32 bits); none for anything else.
    static std::optional<std::string_view> groupIdOf(std::string_view key);
    static std::optional<std::int32_t> pidOf(std::string_view key);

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
        bool checked = false;  // as last reported
    };
    struct Shown {
        const std::vector<FilteredGroup>& groups;
        const std::vector<Row>& rows;
        double barScale;
    };

    void buildRows(const std::set<std::string>& expanded, std::vector<Row>& rows, RowKeys& keys) const;
    // Whether row `row` shows the same in both (same keys).
    static bool sameFace(const Shown& before, const Shown& now, std::size_t row);
    // One dataChanged per run of rows marked in `changed`.
    void reportRows(const std::vector<bool>& changed, const QList<int>& roles = {});

    const ProcessMarks& m_marks;
    std::uint32_t m_uid = 0;
    std::int32_t m_ownPid = 0;
    std::shared_ptr<const ProcessSnapshot> m_source;
    std::vector<FilteredGroup> m_groups;
    double m_barScale = 1.0;
    std::vector<Row> m_rows;
};

}  // namespace harrowfen
