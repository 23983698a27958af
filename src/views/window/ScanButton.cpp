/*
 * Drives the toolbar's scan button. scanControlLook turns the scan flag and last scan date into a
 * look, and refresh() stores that look and applies it to the button. A press then acts on the
 * stored look, and one coalesced refresh re-runs on either signal.
 */
#include "views/window/ScanButton.h"

#include "state/AppState.h"
#include "views/kit/CoalescedUpdate.h"
#include "views/kit/Icons.h"
#include "views/kit/Theme.h"

namespace harrowfen {

// A running scan gives "Stop", with no shortcut, and a press stops it; otherwise the label is
// "Rescan" once any last scan exists, else "Scan Disk", both with Ctrl+R.
ScanControlLook scanControlLook(bool scanning, const std::optional<TimePoint>& lastScan) {
    if (scanning) return {QStringLiteral("Stop"), "stop.circle", false, true};
    return {lastScan ? QStringLiteral("Rescan") : QStringLiteral("Scan Disk"), "doc.viewfinder", true, false};
}

ScanButton::ScanButton(AppState& state, QWidget* parent)
    : QPushButton(parent), m_state(state), m_refresh(new CoalescedUpdate(this, [this] { refresh(); })) {
    theme::styleButton(this, theme::ButtonStyle::bordered);
    connect(this, &QPushButton::clicked, this, [this] {
        // The choice comes from the look last drawn, not from asking the store at the press.
        if (m_look.stops)
            m_state.stopScan();
        else
            m_state.scan();
    });
    m_refresh->watch(&state, &AppState::scanningChanged);
    m_refresh->watch(&state, &AppState::lastScanChanged);
    // Fills the text, icon and shortcut before any signal arrives.
    refresh();
}

void ScanButton::flush() { m_refresh->flush(); }

void ScanButton::refresh() {
    const ScanControlLook look = scanControlLook(m_state.scanning(), m_state.lastScan());
    m_look = look;
    setText(look.label);
    setIcon(icons::icon(look.symbol, theme::ColorRole::primary));
    // An empty sequence removes Ctrl+R while the button reads "Stop".
    setShortcut(look.shortcut ? QKeySequence(Qt::CTRL | Qt::Key_R) : QKeySequence());
    setToolTip(look.shortcut ? look.label + QStringLiteral(" (Ctrl+R)") : look.label);
}

}  // namespace harrowfen
