#pragma once
// The Memory screen's inspector column: what the focused group or process is,
// who started it and what quitting it loses, its figures, its safety badge,
// four facts, and "Show in Folder", "Force Quit" and "Quit". "Show in Folder"
// goes to the desktop actions, and only for a path the kernel gave (a path
// the process named itself may be another program's file); the quit buttons
// only ask the screen (quitRequested), which marks and confirms: the
// inspector quits nothing.
// Without a focused row that still exists, it shows "Select a process".
//
// Each refresh updates the shown parts in place: a focused button keeps the
// keyboard focus, and text selected in a fact stays selected while it reads
// the same. Only the row of buttons is made anew, when which buttons it
// holds changes.

#include <optional>
#include <string>

#include "model/Models.h"
#include "views/kit/InspectorScroll.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace harrowfen {

class DesktopActions;
class ElidedLabel;
class FactRow;
class FileIcon;
class InfoSection;
class ProcessMonitor;
class SafetyBadge;
struct ProcessSnapshot;

// What the inspector shows: for a group, its main process (explanation,
// badge, facts, buttons) and the group itself (header and figures).
struct InspectedProcess {
    ProcInfo process;
    std::optional<ProcGroup> group;
    ProcessExplanation explanation;
};

namespace ProcessFocus {
// "g:" + a group id of the snapshot's whole list, or "p:" + a pid (decimal,
// 32-bit) of the snapshot; anything else, or a row that no longer exists:
// none. The monitor explains the process against that same snapshot.
std::optional<InspectedProcess> resolve(const std::optional<std::string>& focused, const ProcessSnapshot& snapshot,
                                        const ProcessMonitor& monitor);
}  // namespace ProcessFocus

class ProcessInspector : public InspectorScroll {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 280;
    static constexpr int idealWidth = 330;
    static constexpr int maximumWidth = 420;

    explicit ProcessInspector(DesktopActions& desktop, QWidget* parent = nullptr);

    // Shows this process or group, or the empty state; `currentUid` words
    // the "User" fact.
    void setInspected(const std::optional<InspectedProcess>& inspected, std::uint32_t currentUid);
    bool showsEmptyState() const { return m_empty; }

    QSize sizeHint() const override;

signals:
    // "Quit" (false) or "Force Quit" (true) was clicked.
    void quitRequested(bool force);
    // The button that has the keyboard focus is about to go (the process
    // ended, or may no longer be quit): the owner gives the focus a place.
    void focusLeaving();

private:
    // Which buttons the actions row holds.
    enum class Actions { none, locked, quit, revealAndQuit };

    QWidget* buildEmptyState();
    QWidget* buildContent();
    QWidget* buildActions(Actions kind);
    void fill(const InspectedProcess& inspected, std::uint32_t currentUid);
    void setActions(Actions kind);

    DesktopActions& m_desktop;
    bool m_empty = true;
    QWidget* m_emptyState = nullptr;
    QWidget* m_content = nullptr;
    FileIcon* m_icon = nullptr;
    ElidedLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_memory = nullptr;
    QLabel* m_cpu = nullptr;
    SafetyBadge* m_badge = nullptr;
    InfoSection* m_what = nullptr;
    InfoSection* m_who = nullptr;
    InfoSection* m_loss = nullptr;
    FactRow* m_executable = nullptr;
    FactRow* m_runningFor = nullptr;
    FactRow* m_user = nullptr;
    FactRow* m_parent = nullptr;
    QVBoxLayout* m_actionsSlot = nullptr;
    QWidget* m_actions = nullptr;
    Actions m_actionsKind = Actions::none;
    std::string m_revealTarget;  // what "Show in Folder" shows
};

}  // namespace harrowfen
