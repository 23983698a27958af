#pragma once
// The Memory screen: the memory summary, the process groups of the store's
// process monitor with checkboxes for marking processes to quit, the quit bar
// with its one confirmation dialog, and the process inspector column.
//
// The screen holds view state only (focused row, expanded groups, marks,
// search, switch, pending confirmation), by identity: group ids and pids, never
// copies. It follows the monitor's refreshes by itself: one coalesced update
// per burst of change signals takes the monitor's published snapshot,
// rebuilds the filter and updates the list model in place, so marks,
// expansion, focus and the scroll position survive. The list, the quit bar
// and the inspector all read that one snapshot. While the left button is held
// down on the list, a new snapshot waits for its release: the row under a
// pointer that does not move stays the same, a press and its click act on the
// row that was under it at the press, and the inspector explains what the
// rows show.
//
// The main window places the search field in its toolbar and forwards its
// text to setSearch(); the field's prompt is searchPrompt(). Main thread only.

#include <QWidget>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "model/Models.h"
#include "views/memory/ProcessMarks.h"

class QMessageBox;

namespace harrowfen {

class AppState;
class CoalescedUpdate;
class DesktopActions;
class InspectorSplit;
class MemorySummary;
class ProcessInspector;
class PointerHold;
class ProcessListModel;
class QuitBar;
class RowList;
struct ProcessSnapshot;

class ProcessesView : public QWidget {
    Q_OBJECT

public:
    // `desktop`: where "Show in Folder" goes (the desktop itself when null).
    explicit ProcessesView(AppState& state, QWidget* parent = nullptr, DesktopActions* desktop = nullptr);
    ~ProcessesView() override;

    static QString searchPrompt() { return QStringLiteral("Find process"); }

    // The toolbar's search text, used as typed.
    void setSearch(const QString& text);
    const QString& search() const { return m_search; }
    void setOnlyMine(bool on);
    bool onlyMine() const { return m_onlyMine; }
    // Whether the inspector column shows (the main window's toggle). The user
    // dragging the column shut sends inspectorShownChanged(false).
    void setInspectorShown(bool shown);
    bool inspectorShown() const;
    // The quit bar at the bottom (the main window keeps its toast above it).
    QWidget* bottomBar() const;

    // ---- view state
    // "g:" + group id or "p:" + pid; follows the list's selection. It stays
    // while the search or the switch hides its row, and ends when a refresh
    // takes the row out of the list it was in (what it showed ended, also
    // where its group lives on in processes the filter hides) or takes its
    // processes out of the monitor.
    const std::optional<std::string>& focused() const { return m_focused; }
    void setFocused(std::optional<std::string> key);
    const std::set<std::string>& expanded() const { return m_expanded; }
    void setExpanded(const std::string& groupId, bool expanded);
    const ProcessMarks& marked() const { return m_marked; }
    // none: no dialog; false: quit; true: force quit.
    std::optional<bool> confirm() const { return m_confirm; }

    // ---- parts, for the window, the tests and the screenshots
    // The open confirmation dialog, if any.
    QMessageBox* confirmation() const;
    // Runs a pending update now instead of on the next event-loop turn.
    void flush();

signals:
    // The user dragged the inspector column shut.
    void inspectorShownChanged(bool shown);
    // The shown inspector column needs another least width (the window makes the room).
    void inspectorRoomChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What an update redoes; `source` takes the monitor's new snapshot (and
    // redoes every part that reads it).
    enum Part : unsigned { stats = 1, rows = 2, marks = 4, inspected = 8, source = 16, all = 31 };

    void schedule(unsigned parts);
    void refresh();
    void updateRows();
    void updateMarks();
    void updateInspector();
    void selectFocusedRow();
    void focusFromSelection();

    void quitInspected(bool force);
    void toggleMark(int row);
    void toggleExpanded(int row);
    void markOnly(const std::vector<std::int32_t>& pids);
    void requestQuit(bool force);
    void openConfirmation(bool force);
    void runQuit(bool force);

    AppState& m_state;
    std::optional<std::string> m_focused;
    std::set<std::string> m_expanded;
    ProcessMarks m_marked;
    // The monitor's snapshot as of the last update: what the screen shows.
    // The list points into it, never into the monitor, which moves on before
    // the coalesced update runs (and a paint may come in between).
    std::shared_ptr<const ProcessSnapshot> m_snapshot;
    QString m_search;
    bool m_onlyMine = false;
    std::optional<bool> m_confirm;

    // What the rows were last built with, beside the snapshot: a focused row
    // that leaves the list under the same filter and expansion left it
    // because what it showed ended.
    struct RowsFilter {
        QString search;
        bool onlyMine = false;
        std::set<std::string> expanded;
        bool operator==(const RowsFilter&) const = default;
    };
    RowsFilter m_rowsFilter;

    unsigned m_dirty = all;
    bool m_selecting = false;
    CoalescedUpdate* m_update;
    MemorySummary* m_summary;
    ProcessListModel* m_model;
    RowList* m_list;
    PointerHold* m_hold = nullptr;  // rows stay still under a pressed pointer
    QuitBar* m_quitBar;
    ProcessInspector* m_inspector;
    InspectorSplit* m_split = nullptr;
    QMessageBox* m_dialog = nullptr;
};

}  // namespace harrowfen
