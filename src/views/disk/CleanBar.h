#pragma once
// The bar at the bottom of the overview and of every disk category screen: the
// whole selection (all four categories) summed up, how many of it need review
// or are risky, "Deselect All", and the Clean button with its confirmation.
// While a clean runs: how many of its items are done, and "Stop", which lets
// the clean finish the item it is at and leave the rest.
// Hidden, taking no space, while nothing selected still exists.
//
// The bar redraws (coalesced) whenever the selection, the items, `cleaning`
// or the clean's progress change; the clean is handed the items as the bar
// last drew them.

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/Models.h"

class QLabel;

class QPushButton;

namespace harrowfen {

class AppState;
class CoalescedUpdate;

// How a screen starts a clean: the store's `clean` unless a test puts
// something else in its place.
using CleanFunction = std::function<void(const std::vector<CleanItem>& items, bool permanently)>;
CleanFunction storeClean(AppState& state);

class CleanBar : public QWidget {
public:
    explicit CleanBar(AppState& state, QWidget* parent = nullptr);
    void setCleanFunction(CleanFunction clean) { m_clean = std::move(clean); }

    struct Summary {
        std::int64_t count = 0;
        std::int64_t review = 0;  // caution items
        std::int64_t risky = 0;
        std::int64_t total = 0;  // bytes
    };
    static Summary summarize(const std::vector<const CleanItem*>& items);
    // "3 selected · 1.2 GB"
    static QString summaryText(const Summary& summary);
    // "3 to review", "0 to review, 2 risky"; empty when there is nothing to review.
    static QString reviewText(const Summary& summary);
    static QString cleanButtonText(const Summary& summary, bool cleaning);
    // "120 of 880 items done"; empty before a clean has counted its items.
    static QString progressText(std::size_t done, std::size_t total);
    static QString confirmTitle(const Summary& summary);
    static QString confirmMessage(const std::vector<const CleanItem*>& items, std::int64_t risky);

    // Runs a pending redraw now.
    void flush();
    // How often the bar has redrawn from the store.
    int refreshes() const;
    QPushButton* cleanButton() const { return m_cleanButton; }
    // The open confirmation, else null.
    QMessageBox* confirmation() const { return m_confirmation; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void confirm();
    void answer(bool permanently);

    AppState& m_state;
    CleanFunction m_clean;
    CoalescedUpdate* m_refresh;
    std::vector<const CleanItem*> m_drawn;
    Summary m_summary;
    QLabel* m_summaryLabel;
    QLabel* m_reviewLabel;
    QPushButton* m_deselect;
    QPushButton* m_cleanButton;
    QLabel* m_progressLabel;
    QPushButton* m_stopButton;
    QPointer<QMessageBox> m_confirmation;
};

}  // namespace harrowfen
