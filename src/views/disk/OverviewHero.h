#pragma once
// The overview's disk card: the ring gauge of the start-up disk, the headline
// of its alert level, and either the introduction (before the first results)
// or the results rows: the figures, "Select all safe items (…)", the time of
// the last scan and the Trash row with its Empty Trash confirmation.

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <optional>

#include "model/Models.h"
#include "model/SystemStatus.h"
#include "views/disk/CleanBar.h"
#include "views/kit/Card.h"

class QLabel;

class QPushButton;

namespace harrowfen {

class AppState;
class Ring;

class OverviewHero : public Card {
public:
    OverviewHero(AppState& state, QWidget* parent = nullptr);
    void setCleanFunction(CleanFunction clean) { m_clean = std::move(clean); }
    // Reads the store anew and updates every text, figure and row.
    void refresh();

    static QString headline(AlertLevel level);
    // The first item of the rebuildable list whose id is "trash".
    static const CleanItem* trashItem(const AppState& state);

    // The open Empty Trash confirmation, else null.
    QMessageBox* emptyTrashConfirmation() const { return m_confirmEmptyTrash; }

private:
    QWidget* makeGauge();
    QWidget* makeIntro();
    QWidget* makeResults();
    void confirmEmptyTrash();

    AppState& m_state;
    CleanFunction m_clean;
    std::optional<CleanItem> m_drawnTrash;  // the Trash item as the row last showed it
    Ring* m_ring = nullptr;
    QLabel* m_available = nullptr;
    QLabel* m_headline = nullptr;
    QWidget* m_intro = nullptr;
    QPushButton* m_scan = nullptr;
    QWidget* m_results = nullptr;
    QLabel* m_found = nullptr;
    QLabel* m_safe = nullptr;
    QLabel* m_used = nullptr;
    QPushButton* m_selectSafe = nullptr;
    QLabel* m_scanned = nullptr;
    QWidget* m_trashRow = nullptr;
    QLabel* m_trashText = nullptr;
    QPushButton* m_emptyTrash = nullptr;
    QPointer<QMessageBox> m_confirmEmptyTrash;
};

}  // namespace harrowfen
