#pragma once
// The Memory screen's inspector column: what the focused group or process is,
// who started it and what quitting it loses, its figures, its safety badge,
// four facts, and "Show in Folder", "Force Quit" and "Quit". "Show in Folder" goes to the
// desktop actions; the quit buttons only ask the screen (quitRequested),
// which marks and confirms: the inspector quits nothing.
// Without a focused row that still exists, it shows "Select a process".

#include <QScrollArea>
#include <optional>
#include <string>

#include "model/Models.h"

class QPushButton;

namespace harrowfen {

class DesktopActions;
class ProcessMonitor;

// What the inspector shows: for a group, its main process (explanation,
// badge, facts, buttons) and the group itself (header and figures).
struct InspectedProcess {
    ProcInfo process;
    std::optional<ProcGroup> group;
    ProcessExplanation explanation;
};

namespace ProcessFocus {
// "g:" + a group id of the monitor's whole list, or "p:" + a pid (decimal,
// 32-bit) of its last snapshot; anything else, or a row that no longer
// exists: none.
std::optional<InspectedProcess> resolve(const std::optional<std::string>& focused, const ProcessMonitor& monitor);
}  // namespace ProcessFocus

class ProcessInspector : public QScrollArea {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 280;
    static constexpr int idealWidth = 330;
    static constexpr int maximumWidth = 420;

    explicit ProcessInspector(DesktopActions& desktop, QWidget* parent = nullptr);

    // Rebuilds the content; `currentUid` words the "User" fact.
    void setInspected(const std::optional<InspectedProcess>& inspected, std::uint32_t currentUid);
    bool showsEmptyState() const { return m_empty; }

    QSize sizeHint() const override;

signals:
    // "Quit" (false) or "Force Quit" (true) was clicked.
    void quitRequested(bool force);

private:
    QWidget* buildEmptyState();
    QWidget* buildContent(const InspectedProcess& inspected, std::uint32_t currentUid);
    QWidget* buildActions(const InspectedProcess& inspected);

    DesktopActions& m_desktop;
    bool m_empty = true;
};

}  // namespace harrowfen
