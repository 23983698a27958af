/*
 * Builds the Memory screen's widget tree and keeps it in step with the process monitor and with
 * the user's actions. Each change (a monitor signal, the search, the switch, expansion, marks or
 * focus) ORs Part bits into m_dirty and asks the CoalescedUpdate for one deferred refresh(). That
 * refresh redoes only the parts named. `source` takes the monitor's new published snapshot and
 * adds rows, marks and inspected. Quitting runs from the marks to the quit bar, then to one
 * confirmation dialog, then to runQuit(), which asks the monitor to signal the processes and
 * reports through a toast. m_selecting stops selection changes that the code makes itself from
 * feeding back into the focus.
 */
#include "views/memory/ProcessesView.h"

#include <QCheckBox>
#include <QFrame>
#include <QKeyEvent>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "state/AppState.h"
#include "views/kit/CoalescedUpdate.h"
#include "views/kit/Confirmation.h"
#include "views/kit/DesktopActions.h"
#include "views/kit/Divider.h"
#include "views/kit/InspectorSplit.h"
#include "views/kit/PointerHold.h"
#include "views/kit/RowList.h"
#include "views/kit/Theme.h"
#include "views/memory/MemorySummary.h"
#include "views/memory/ProcessInspector.h"
#include "views/memory/ProcessListModel.h"
#include "views/memory/ProcessRowDelegate.h"
#include "views/memory/ProcessTexts.h"
#include "views/memory/QuitBar.h"

namespace harrowfen {

ProcessesView::ProcessesView(AppState& state, QWidget* parent, DesktopActions* desktop)
    : QWidget(parent),
      m_state(state),
      m_update(new CoalescedUpdate(this, [this] { refresh(); })),
      m_summary(new MemorySummary),
      m_model(new ProcessListModel(m_marked, this)),
      m_list(new RowList),
      m_quitBar(new QuitBar),
      m_inspector(new ProcessInspector(desktop ? *desktop : systemDesktopActions())) {
    toastWhenUnshown(desktop ? *desktop : systemDesktopActions(), m_state, this);
    const ProcessMonitor& monitor = m_state.processes();
    // The model gets the user's uid and the app's own pid before any rows are built.
    m_model->setRules(monitor.uid(), monitor.ownPid());

    auto* screen = new QWidget;
    auto* column = new QVBoxLayout(screen);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_summary);
    column->addWidget(new Divider);

    m_list->setModel(m_model);
    auto* delegate = new ProcessRowDelegate(*m_model, m_list);
    m_list->setItemDelegate(delegate);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAlternatingRowColors(true);
    // Group rows and process rows differ in height, so sizes cannot be uniform.
    m_list->setUniformItemSizes(false);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setSpacing(0);
    // With tracking on, the list gets mouse moves even when no button is pressed.
    m_list->setMouseTracking(true);
    // Key presses on the list go first to eventFilter(), for Space and the arrow keys.
    m_list->installEventFilter(this);
    m_list->setAccessibleName(QStringLiteral("Processes"));
    // Never so narrow that a name has less than a readable width, also beside a scroll bar.
    m_list->setMinimumRowWidth(ProcessRowDelegate::minimumRowWidth());
    // The callback adds no parts. On release it only triggers a refresh, and that refresh applies
    // the parts held back while the button was down.
    m_hold = new PointerHold(*m_list, [this] { schedule(0); });
    column->addWidget(m_list, 1);
    column->addWidget(m_quitBar);
    // updateMarks() shows the bar once something is marked.
    m_quitBar->hide();

    m_split = new InspectorSplit(
        screen, m_inspector,
        {ProcessInspector::minimumWidth, ProcessInspector::idealWidth, ProcessInspector::maximumWidth});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_split);

    connect(delegate, &ProcessRowDelegate::toggleMarkRequested, this, &ProcessesView::toggleMark);
    connect(delegate, &ProcessRowDelegate::toggleExpandedRequested, this, &ProcessesView::toggleExpanded);
    connect(m_inspector, &ProcessInspector::quitRequested, this, &ProcessesView::quitInspected);
    // A focused inspector button that goes leaves the focus on the list.
    connect(m_inspector, &ProcessInspector::focusLeaving, m_list, [this] { m_list->setFocus(Qt::OtherFocusReason); });
    connect(m_split, &InspectorSplit::shownChanged, this, &ProcessesView::inspectorShownChanged);
    connect(m_split, &InspectorSplit::roomChanged, this, &ProcessesView::inspectorRoomChanged);
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { focusFromSelection(); });
    connect(m_summary, &MemorySummary::onlyMineToggled, this, &ProcessesView::setOnlyMine);
    connect(m_quitBar, &QuitBar::deselectRequested, this, [this] { markOnly({}); });
    connect(m_quitBar, &QuitBar::quitRequested, this, &ProcessesView::requestQuit);

    // Both come with each new snapshot.
    connect(&monitor, &ProcessMonitor::groupsChanged, this, [this] { schedule(source); });
    connect(&monitor, &ProcessMonitor::byPIDChanged, this, [this] { schedule(source); });
    // Launch items affect only the inspector, not the rows.
    connect(&monitor, &ProcessMonitor::launchItemsChanged, this, [this] { schedule(inspected); });
    connect(&monitor, &ProcessMonitor::statsChanged, this, [this] { schedule(stats); });
    // Run at once, with every part dirty, so the first snapshot is in place before the screen is
    // shown.
    refresh();
    // Names for tests and screenshots (findChild).
    m_summary->setObjectName(QStringLiteral("summary"));
    m_list->setObjectName(QStringLiteral("list"));
    m_model->setObjectName(QStringLiteral("model"));
    m_quitBar->setObjectName(QStringLiteral("quitBar"));
    m_inspector->setObjectName(QStringLiteral("inspector"));
}

ProcessesView::~ProcessesView() {
    // Its call back must not reach a screen that is going.
    delete m_hold;
}

void ProcessesView::setSearch(const QString& text) {
    // Identical text causes no rebuild.
    if (text == m_search) return;
    m_search = text;
    schedule(rows);
}

void ProcessesView::setOnlyMine(bool on) {
    if (on == m_onlyMine) return;
    m_onlyMine = on;
    // Keeps the summary's switch in step when the change comes from outside.
    m_summary->setOnlyMine(on);
    schedule(rows);
}

void ProcessesView::setInspectorShown(bool shown) { m_split->setInspectorShown(shown); }

bool ProcessesView::inspectorShown() const { return m_split->inspectorShown(); }

QWidget* ProcessesView::bottomBar() const { return m_quitBar; }

void ProcessesView::setFocused(std::optional<std::string> key) {
    m_focused = std::move(key);
    // The selection follows at once; only the inspector waits for the coalesced update.
    selectFocusedRow();
    schedule(inspected);
}

void ProcessesView::setExpanded(const std::string& groupId, bool expanded) {
    if (expanded)
        m_expanded.insert(groupId);
    else
        m_expanded.erase(groupId);
    schedule(rows);
}

QMessageBox* ProcessesView::confirmation() const { return m_dialog; }

void ProcessesView::flush() { m_update->flush(); }

void ProcessesView::schedule(unsigned parts) {
    // Bits add up until refresh() takes them.
    m_dirty |= parts;
    m_update->schedule();
}

void ProcessesView::refresh() {
    unsigned dirty = m_dirty;
    // Cleared before any work, so schedules made during the refresh start a new round.
    m_dirty = 0;
    // The monitor's new snapshot would move the rows under a pressed
    // pointer: it waits for the release (the user's own changes do not).
    if (m_hold && m_hold->held() && (dirty & source)) {
        // all & ~stats is 30 (rows, marks, inspected and source), so on release everything but the
        // stats is redone against the new snapshot. The other bits of this round still run now
        // against the old snapshot.
        m_dirty = all & ~stats;
        dirty &= ~source;
    }
    if (dirty & source) {
        m_snapshot = m_state.processes().published();
        dirty |= rows | marks | inspected;
    }
    // Listed before this snapshot, under the filter that still holds.
    const bool focusListed = (dirty & source) && m_focused && m_model->rowOf(*m_focused) &&
                             m_rowsFilter == RowsFilter{m_search, m_onlyMine, m_expanded};
    if (dirty & stats) m_summary->setStats(m_state.processes().stats());
    if (dirty & rows) updateRows();
    if ((dirty & source) && m_focused) {
        // A row that was listed ends when the new rows lack it. Otherwise the focus ends only if
        // it no longer resolves against the new snapshot and the monitor.
        const bool gone = focusListed ? !m_model->rowOf(*m_focused)
                                      : !ProcessFocus::resolve(m_focused, *m_snapshot, m_state.processes());
        if (gone) {
            m_focused.reset();
            selectFocusedRow();
        }
    }
    if (dirty & (rows | marks)) updateMarks();
    // The inspector comes last, so a focus that has just been reset shows as nothing inspected.
    if (dirty & inspected) updateInspector();
}

void ProcessesView::updateRows() {
    m_rowsFilter = {m_search, m_onlyMine, m_expanded};
    // The scroll position is saved here and restored after the in-place model update.
    const int scroll = m_list->verticalScrollBar()->value();
    // Selection changes caused by the model update must not move the focus.
    m_selecting = true;
    m_model->update(m_snapshot,
                    ProcessFilter::apply(m_snapshot->groups, m_search, m_onlyMine, m_state.processes().uid()),
                    m_expanded);
    m_selecting = false;
    selectFocusedRow();
    m_list->verticalScrollBar()->setValue(scroll);
}

void ProcessesView::updateMarks() {
    m_model->marksChanged();
    const Marking::QuitItems items = Marking::quitItems(m_marked, *m_snapshot);
    const auto count = static_cast<std::int64_t>(items.processes.size());
    m_quitBar->setSelection(count, items.estimate);
    m_quitBar->setVisible(count > 0);
    // The dialog belongs to the bar: it goes when the bar goes.
    if (count == 0 && m_dialog) m_dialog->reject();
}

void ProcessesView::updateInspector() {
    const ProcessMonitor& monitor = m_state.processes();
    m_inspector->setInspected(ProcessFocus::resolve(m_focused, *m_snapshot, monitor), monitor.uid());
}

void ProcessesView::selectFocusedRow() {
    const auto row = m_focused ? m_model->rowOf(*m_focused) : std::nullopt;
    QItemSelectionModel* selection = m_list->selectionModel();
    m_selecting = true;
    if (row) {
        const QModelIndex index = m_model->index(*row);
        // Skipped when the selection already matches, so no needless selectionChanged is emitted.
        if (!selection->isSelected(index) || selection->currentIndex() != index)
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else if (selection->hasSelection()) {
        // The focused row is filtered out or gone; the focus itself stays.
        selection->clear();
    }
    m_selecting = false;
}

void ProcessesView::focusFromSelection() {
    // Ignores the selection changes made by selectFocusedRow() and updateRows().
    if (m_selecting) return;
    const QModelIndexList selected = m_list->selectionModel()->selectedIndexes();
    std::optional<std::string> key;
    // SingleSelection leaves at most one selected row.
    if (!selected.isEmpty()) key = std::string(m_model->key(selected.first().row()));
    // An unchanged key does not redo the inspector.
    if (key == m_focused) return;
    m_focused = std::move(key);
    schedule(inspected);
}

void ProcessesView::quitInspected(bool force) {
    // The inspector's buttons replace the marks, then confirm.
    const ProcessMonitor& monitor = m_state.processes();
    const auto inspected = ProcessFocus::resolve(m_focused, *m_snapshot, monitor);
    if (!inspected) return;
    // A group marks every pid that Marking::quittablePids gives for it; a single process marks
    // just its own pid.
    markOnly(inspected->group ? Marking::quittablePids(*inspected->group, monitor.uid(), monitor.ownPid())
                              : std::vector<std::int32_t>{inspected->process.pid});
    requestQuit(force);
}

void ProcessesView::toggleMark(int row) {
    const std::vector<std::int32_t>& pids = m_model->quittable(row);
    // A row with nothing quittable ignores both clicks and Space.
    if (pids.empty()) return;
    if (m_model->checked(row))
        Marking::unmark(m_marked, pids);
    else
        Marking::mark(m_marked, pids, *m_snapshot);
    schedule(marks);
}

void ProcessesView::toggleExpanded(int row) {
    // Reached only for group rows: from the chevron signal, or from eventFilter() after
    // isGroupRow().
    const std::string& id = m_model->groupOf(row).group->id;
    setExpanded(id, !m_expanded.contains(id));
}

void ProcessesView::markOnly(const std::vector<std::int32_t>& pids) {
    m_marked.clear();
    Marking::mark(m_marked, pids, *m_snapshot);
    schedule(marks);
}

void ProcessesView::requestQuit(bool force) {
    // Set before the flush so that confirm() reports the pending quit.
    m_confirm = force;
    // The bar (and so the dialog's count) follows the new marks first.
    flush();
    // A hidden bar means no quit items after the flush, so no dialog opens and the pending state
    // is dropped.
    if (m_quitBar->isHidden()) {
        m_confirm.reset();
        return;
    }
    openConfirmation(force);
}

void ProcessesView::openConfirmation(bool force) {
    // At most one dialog exists, so an open one is closed before the new one opens.
    if (m_dialog) m_dialog->reject();
    // The title's count is taken from the marks as they are when the dialog opens.
    const auto count = static_cast<std::int64_t>(Marking::quitItems(m_marked, *m_snapshot).processes.size());
    QMessageBox* box = harrowfen::openConfirmation(
        this, ProcessTexts::confirmTitle(count, force), ProcessTexts::confirmMessage(force),
        {{ProcessTexts::confirmButton(force), QMessageBox::DestructiveRole, [this, force] { runQuit(force); }},
         {QStringLiteral("Cancel"), QMessageBox::RejectRole}});
    // Every way the dialog closes ends the pending confirmation.
    connect(box, &QMessageBox::finished, this, [this, box] {
        // A dialog that has since been replaced leaves the current state alone.
        if (m_dialog != box) return;
        m_dialog = nullptr;
        m_confirm.reset();
    });
    m_dialog = box;
}

void ProcessesView::runQuit(bool force) {
    ProcessMonitor& monitor = m_state.processes();
    // The plan reads the monitor's latest published snapshot, not the one on screen. Processes
    // that the plan holds back are counted as failures in the toast.
    const Marking::QuitPlan plan = Marking::planQuit(m_marked, *monitor.published());
    const ProcessMonitor::QuitCounts counts = monitor.quit(plan.pids, force);
    m_state.setToast(ProcessTexts::quitToast(counts.ok, counts.failed + plan.heldBack).toStdString());
    // The next update then hides the bar, since nothing is marked.
    m_marked.clear();
    schedule(marks);
}

bool ProcessesView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = m_list->currentIndex();
        // Only unmodified keys are handled. Space toggles the current row's mark, and on a group
        // row Right expands and Left collapses. Anything else goes to the base class.
        if (current.isValid() && key->modifiers() == Qt::NoModifier) {
            const int row = current.row();
            if (key->key() == Qt::Key_Space) {
                toggleMark(row);
                return true;
            }
            if (m_model->isGroupRow(row) && (key->key() == Qt::Key_Right || key->key() == Qt::Key_Left)) {
                setExpanded(m_model->groupOf(row).group->id, key->key() == Qt::Key_Right);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace harrowfen
