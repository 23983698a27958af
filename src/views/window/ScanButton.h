#pragma once
// The toolbar's scan control. While a scan runs it reads "Stop" and sets the
// scan's cancel flag, with no keyboard shortcut; otherwise it reads "Scan Disk"
// (before the first scan) or "Rescan" and starts a scan, also through Ctrl+R.
// A scan request while one runs, or in demo mode, starts nothing (the store's
// rule). What a press does follows what the button shows, so Ctrl+R can never
// stop a scan.
//
// Observation: one coalesced refresh for the scan flag and the last scan date.

#include <QPushButton>
#include <optional>

#include "model/Models.h"

namespace harrowfen {

class AppState;
class CoalescedUpdate;

struct ScanControlLook {
    QString label;
    const char* symbol = "";
    bool shortcut = false;  // Ctrl+R
    bool stops = false;

    bool operator==(const ScanControlLook& other) const = default;
};

ScanControlLook scanControlLook(bool scanning, const std::optional<TimePoint>& lastScan);

class ScanButton : public QPushButton {
public:
    explicit ScanButton(AppState& state, QWidget* parent = nullptr);

    // Runs a pending refresh now (tests).
    void flush();

private:
    void refresh();

    AppState& m_state;
    ScanControlLook m_look;
    CoalescedUpdate* m_refresh;
};

}  // namespace harrowfen
