#pragma once
// The panel that opens from the tray icon: one column 320 wide with the disk
// (free space, alert level, what the last scan found), the memory (use and
// pressure), the five process groups using the most memory, a waiting update,
// and buttons to open the main window, start a scan and quit.
//
// It keeps no state of its own and redraws (once per burst) whenever a value
// it reads changes. The store and the update wrapper must outlive it.

#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "model/SystemStatus.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace harrowfen {

class AppState;
class CoalescedUpdate;
class Spinner;
class UsageBar;
class Updater;

class MenuBarView : public QWidget {
public:
    static constexpr int panelWidth = 320;
    static constexpr int maxGroups = 5;

    struct Actions {
        std::function<void()> openMainWindow;  // shows or raises the one main window and activates it
        std::function<void()> quit;
    };

    MenuBarView(AppState& state, Updater& updater, Actions actions, QWidget* parent = nullptr);

    // ---- the texts, by the values they show
    // "Getting low." at the warning level, "Almost full — free space now." at
    // the critical level, none at the normal level.
    static std::optional<QString> diskCaption(AlertLevel level);
    // "X reclaimable · Y safe" once at least one byte is reclaimable.
    static std::optional<QString> reclaimableLine(std::int64_t reclaimable, std::int64_t safe);
    // "Pressure: WORD", followed by " · Swap X" while swap is in use.
    static QString pressureLine(const MemStats& stats);
    // used ÷ total, at most 1; 0 with a total of 0.
    static double memoryFraction(const MemStats& stats);

    // ---- parts, for the tests and the screenshots
    // The group rows shown now (at most five).
    int groupRows() const { return m_groupRows; }
    // Runs a pending redraw now.
    void flush();

private:
    void refresh();

    AppState& m_state;
    Updater& m_updater;
    Actions m_actions;
    CoalescedUpdate* m_refresh;
    Spinner* m_spinner;
    QLabel* m_diskTitle;
    QLabel* m_diskFree;
    UsageBar* m_diskBar;
    QLabel* m_diskCaption;
    QLabel* m_reclaimable;
    QLabel* m_memoryTitle;
    QLabel* m_memoryUse;
    UsageBar* m_memoryBar;
    QLabel* m_pressure;
    QVBoxLayout* m_groups;
    int m_groupRows = 0;
    QPushButton* m_update;
    QPushButton* m_open;
    QPushButton* m_scan;
    QPushButton* m_quit;
};

}  // namespace harrowfen
