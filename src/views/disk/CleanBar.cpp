/*
 * Shows what the store has selected: a count and total size, a review line for caution and risky
 * items, and Clean, Deselect All and Stop buttons. Each refresh reads the store's selectedItems()
 * into m_drawn, summarizes them, and hides the whole bar when nothing is selected. Clean opens one
 * confirmation at a time; its Move to Trash and Delete Immediately answers copy the items in
 * m_drawn and pass them to m_clean. confirm() and answer() flush a pending refresh first, so they
 * act on the selection as it stands. Four store signals share one coalesced refresh.
 */
#include "views/disk/CleanBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Util.h"
#include "state/AppState.h"
#include "state/CleanMessage.h"
#include "views/kit/CoalescedUpdate.h"
#include "views/kit/Confirmation.h"
#include "views/kit/Divider.h"
#include "views/kit/FitRow.h"
#include "views/kit/FloorButton.h"
#include "views/kit/Icons.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"

namespace harrowfen {

namespace {
constexpr int cleanLabelWidth = 130;  // the Clean button's label at least
}  // namespace

// The function keeps a reference to the store, so it must not be called after the store is gone.
CleanFunction storeClean(AppState& state) {
    return [&state](const std::vector<CleanItem>& items, bool permanently) { state.clean(items, permanently); };
}

CleanBar::CleanBar(AppState& state, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_clean(storeClean(state)),
      m_refresh(new CoalescedUpdate(this, [this] { refresh(); })),
      m_summaryLabel(new QLabel),
      m_reviewLabel(new QLabel),
      m_deselect(new QPushButton(tr("Deselect All"))),
      m_cleanButton(new FloorButton(cleanLabelWidth)),
      m_progressLabel(new QLabel),
      m_stopButton(new QPushButton(tr("Stop"))) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 12, 20, 12);
    auto* summary = new QWidget;
    auto* column = new QVBoxLayout(summary);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    theme::styleLabel(m_summaryLabel, theme::TextRole::headline, theme::ColorRole::primary, QFont::DemiBold,
                      theme::Digits::monospaced);
    column->addWidget(m_summaryLabel);
    column->addWidget(m_reviewLabel);
    auto* buttons = new QWidget;
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(14);
    theme::styleLabel(m_progressLabel, theme::TextRole::caption, theme::ColorRole::secondary, QFont::Normal,
                      theme::Digits::monospaced);
    buttonRow->addWidget(m_progressLabel);
    theme::styleButton(m_stopButton, theme::ButtonStyle::bordered);
    buttonRow->addWidget(m_stopButton);
    theme::styleButton(m_deselect, theme::ButtonStyle::bordered);
    buttonRow->addWidget(m_deselect);
    theme::styleButton(m_cleanButton, theme::ButtonStyle::prominent, theme::ColorRole::red, true);
    m_cleanButton->setIcon(icons::icon("trash", theme::ColorRole::onAccent));
    buttonRow->addWidget(m_cleanButton);
    // In a narrow pane the buttons go below the summary.
    row->addWidget(new FitRow(summary, buttons, 8));

    // Clears the whole selection, not only this category's.
    connect(m_deselect, &QPushButton::clicked, this, [this] { m_state.setSelection({}); });
    connect(m_cleanButton, &QPushButton::clicked, this, [this] { confirm(); });
    // The Stop button stays disabled after a press until refresh() sees that cleaning has ended.
    connect(m_stopButton, &QPushButton::clicked, this, [this] {
        m_state.stopClean();
        m_stopButton->setEnabled(false);
    });
    m_refresh->watch(&m_state, &AppState::selectionChanged);
    m_refresh->watch(&m_state, &AppState::itemsChanged);
    m_refresh->watch(&m_state, &AppState::cleaningChanged);
    m_refresh->watch(&m_state, &AppState::cleanProgressChanged);
    refresh();
    // Names for tests and screenshots (findChild).
    m_summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    m_reviewLabel->setObjectName(QStringLiteral("reviewLabel"));
    m_deselect->setObjectName(QStringLiteral("deselectButton"));
    m_cleanButton->setObjectName(QStringLiteral("cleanButton"));
    m_progressLabel->setObjectName(QStringLiteral("progressLabel"));
    m_stopButton->setObjectName(QStringLiteral("stopButton"));
}

// Empty when there is no total. Examples: (3, 5) gives "3 of 5 items done" and (0, 1) gives "0 of
// 1 item done".
QString CleanBar::progressText(std::size_t done, std::size_t total) {
    if (total == 0) return {};
    return QString::number(done) + QStringLiteral(" of ") + QString::number(total) +
           (total == 1 ? QStringLiteral(" item done") : QStringLiteral(" items done"));
}

// Caution items count as "review" and risky items as "risky"; other safeties add only to the count
// and the total size.
CleanBar::Summary CleanBar::summarize(const std::vector<const CleanItem*>& items) {
    Summary summary;
    summary.count = static_cast<std::int64_t>(items.size());
    for (const CleanItem* item : items) {
        if (item->safety == Safety::risky) ++summary.risky;
        if (item->safety == Safety::caution) ++summary.review;
        summary.total += item->size;
    }
    return summary;
}

QString CleanBar::summaryText(const Summary& summary) {
    return QString::number(summary.count) + QStringLiteral(" selected · ") + qText(Fmt::bytes(summary.total));
}

// Empty unless at least one item needs review or is risky. Examples: review 2 and risky 1 give "2
// to review, 1 risky"; review 0 and risky 2 give "0 to review, 2 risky".
QString CleanBar::reviewText(const Summary& summary) {
    if (summary.review + summary.risky < 1) return {};
    QString text = QString::number(summary.review) + QStringLiteral(" to review");
    if (summary.risky >= 1) text += QStringLiteral(", ") + QString::number(summary.risky) + QStringLiteral(" risky");
    return text;
}

// While cleaning, the button text drops the size.
QString CleanBar::cleanButtonText(const Summary& summary, bool cleaning) {
    return cleaning ? QStringLiteral("Cleaning…") : QStringLiteral("Clean ") + qText(Fmt::bytes(summary.total));
}

// For example, 3 items of 2 GB give a title of the form "Clean 3 items (…)?" with the size from
// Fmt::bytes. "items" stays plural even for one.
QString CleanBar::confirmTitle(const Summary& summary) {
    return QStringLiteral("Clean ") + QString::number(summary.count) + QStringLiteral(" items (") +
           qText(Fmt::bytes(summary.total)) + QStringLiteral(")?");
}

// The base text depends on whether any item would be moved to the Trash. The deleted-for-good
// warning and the risky warning are each appended only when they apply.
QString CleanBar::confirmMessage(const std::vector<const CleanItem*>& items, std::int64_t risky) {
    const bool anyTrash = std::any_of(items.begin(), items.end(), [](const CleanItem* item) {
        return item->action.kind == CleanAction::Kind::trash;
    });
    QString message = anyTrash ? QStringLiteral(
                                     "Move to Trash lets you restore things, but space is only freed after "
                                     "you empty the Trash. Delete Immediately frees space now and can't be "
                                     "undone.")
                               : QStringLiteral(
                                     "These items are removed by their owning tool (simctl) or are the "
                                     "Trash itself.");
    // Said before the user chooses: Move to Trash cannot keep these.
    if (const std::string warning = deletedForGoodWarning(items); !warning.empty())
        message += QStringLiteral("\n\n⚠️ ") + qText(warning);
    if (risky >= 1) {
        message += QStringLiteral("\n\n⚠️ ") + QString::number(risky) +
                   QStringLiteral(" item(s) are marked Risky — they contain data that can't be regenerated.");
    }
    return message;
}

void CleanBar::flush() { m_refresh->flush(); }

// The number of refreshes that have run, read from the coalesced update.
int CleanBar::refreshes() const { return m_refresh->runs(); }

// m_drawn holds pointers into the store as it was at this refresh; summary, buttons and
// confirmation all work from it.
void CleanBar::refresh() {
    m_drawn = m_state.selectedItems();
    m_summary = summarize(m_drawn);
    if (m_drawn.empty()) {
        // Nothing left to clean: a confirmation still open has nothing to act on.
        if (m_confirmation) m_confirmation->reject();
        setVisible(false);
        return;
    }
    m_summaryLabel->setText(summaryText(m_summary));
    const QString review = reviewText(m_summary);
    m_reviewLabel->setVisible(!review.isEmpty());
    // The review caption turns red when any item is risky, and is orange otherwise.
    theme::styleLabel(m_reviewLabel, theme::TextRole::caption,
                      m_summary.risky == 0 ? theme::ColorRole::orange : theme::ColorRole::red);
    m_reviewLabel->setText(review);
    const bool cleaning = m_state.cleaning();
    m_cleanButton->setText(cleanButtonText(m_summary, cleaning));
    m_cleanButton->setEnabled(!cleaning);
    const AppState::CleanProgress progress = m_state.cleanProgress();
    m_progressLabel->setText(progressText(progress.done, progress.total));
    // The progress line shows only while cleaning with a known total.
    m_progressLabel->setVisible(cleaning && progress.total > 0);
    // Pressed once it waits for the clean to end; the next clean can be stopped again.
    if (!cleaning) m_stopButton->setEnabled(true);
    m_stopButton->setVisible(cleaning);
    setVisible(true);
}

// A second press while a confirmation is open does nothing, nor does a press when nothing is
// drawn; Cancel has no action of its own.
void CleanBar::confirm() {
    flush();
    if (m_confirmation || m_drawn.empty()) return;
    m_confirmation = openConfirmation(
        this, confirmTitle(m_summary), confirmMessage(m_drawn, m_summary.risky),
        {{QStringLiteral("Move to Trash"), QMessageBox::AcceptRole, [this] { answer(false); }},
         {QStringLiteral("Delete Immediately"), QMessageBox::DestructiveRole, [this] { answer(true); }},
         {QStringLiteral("Cancel"), QMessageBox::RejectRole}});
}

// The items are copied into values for m_clean; with no clean function set, nothing happens.
void CleanBar::answer(bool permanently) {
    // The items as last drawn; a change still waiting to be drawn is drawn first.
    flush();
    std::vector<CleanItem> items;
    items.reserve(m_drawn.size());
    for (const CleanItem* item : m_drawn) items.push_back(*item);
    if (m_clean) m_clean(items, permanently);
}

// The whole bar is painted with the bottom bar background.
void CleanBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintBottomBar(painter, rect());
}

}  // namespace harrowfen
