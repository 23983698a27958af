/*
 * Shows the sidebar as a list view over SidebarModel, painted by SidebarDelegate. A coalesced
 * refresh rebuilds the model from the store on four signals. After each rebuild it starts or stops
 * a timer that advances the delegate's spinner step while the model reports turning. Selection
 * changes are emitted as routeSelected unless setRoute is making them, which the m_settingRoute
 * flag marks.
 */
#include "views/window/Sidebar.h"

#include <algorithm>

#include "state/AppState.h"
#include "views/kit/CoalescedUpdate.h"
#include "views/kit/Spinner.h"
#include "views/kit/Theme.h"
#include "views/window/SidebarDelegate.h"
#include "views/window/SidebarModel.h"

namespace harrowfen {

// Members are built in declaration order, so m_model exists before the delegate takes a reference
// to it.
Sidebar::Sidebar(AppState& state, QWidget* parent)
    : QListView(parent),
      m_state(state),
      m_model(new SidebarModel(this)),
      m_refresh(new CoalescedUpdate(this, [this] { refresh(); })),
      m_delegate(new SidebarDelegate(*m_model, this)) {
    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Section rows are 30 high and destination rows 28, so item sizes cannot be uniform.
    setUniformItemSizes(false);
    setMinimumWidth(minimumWidth);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    setContentsMargins(0, 6, 0, 6);
    setViewportMargins(0, 6, 0, 6);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Sidebar"));
    theme::keepStyled(this, "sidebar", [this] {
        QPalette bar = palette();
        bar.setColor(QPalette::Base, theme::color(theme::ColorRole::bar));
        setPalette(bar);
    });

    m_spinnerTimer.setInterval(Spinner::stepMs);
    connect(&m_spinnerTimer, &QTimer::timeout, this, [this] {
        // The step wraps at Spinner::ticks, staying in 0..ticks-1, and the whole viewport repaints
        // because any row may hold a spinner.
        m_delegate->setSpinnerStep((m_delegate->spinnerStep() + 1) % Spinner::ticks);
        viewport()->update();
    });

    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Selection changes made by setRoute are not reported back as routes.
        if (!m_settingRoute) emit routeSelected(selectedRoute());
    });

    m_refresh->watch(&state, &AppState::scannedCategoriesChanged);
    m_refresh->watch(&state, &AppState::scanningChanged);
    m_refresh->watch(&state, &AppState::itemsChanged);
    m_refresh->watch(&state.processes(), &ProcessMonitor::statsChanged);
    refresh();
}

void Sidebar::setRoute(const std::optional<Route>& route) {
    // selectionChanged is emitted during the select or clear calls themselves, so the flag must be
    // set before them and cleared after.
    m_settingRoute = true;
    // No route, or a route with no row, clears the selection.
    const std::optional<int> row = route ? m_model->rowOf(*route) : std::nullopt;
    if (row)
        selectionModel()->setCurrentIndex(m_model->index(*row), QItemSelectionModel::ClearAndSelect);
    else
        selectionModel()->clearSelection();
    m_settingRoute = false;
}

std::optional<Route> Sidebar::selectedRoute() const {
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    if (rows.isEmpty()) return std::nullopt;
    // SingleSelection allows at most one selected row, so the first index is the selected one.
    return m_model->entry(rows.first().row()).route;
}

void Sidebar::flush() { m_refresh->flush(); }

QSize Sidebar::sizeHint() const {
    // The ideal width, or wider where the font needs it to show every title
    // whole beside its size.
    int width = idealWidth;
    // Section rows hold no size, so only destination titles can widen the hint; the frame is
    // counted on both sides.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const SidebarEntry& entry = m_model->entry(row);
        if (entry.kind != SidebarEntry::Kind::section)
            width = std::max(width, SidebarDelegate::fullWidth(entry.title) + 2 * frameWidth());
    }
    // The height is left to QListView's own hint.
    return {width, QListView::sizeHint().height()};
}

void Sidebar::refresh() {
    m_model->refresh(m_state);
    // QTimer::start on a running timer restarts its interval, so each refresh during a turn starts
    // a fresh step.
    if (m_model->turning())
        m_spinnerTimer.start();
    else
        m_spinnerTimer.stop();
}

}  // namespace harrowfen
