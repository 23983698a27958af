/*
 * Builds the overview screen and keeps it in step with the store. The constructor stacks the hero
 * card, two headings, the category grid and the memory card in a column inside the scroll area,
 * and puts the clean bar below the area so it stays in view. Store signals feed two coalesced
 * updates. One reruns refresh, which redraws the hero and then the grid. The other reloads the
 * memory card from the process groups. Both are run once directly at the end of construction, so
 * the screen is filled before any signal arrives.
 */
#include "views/disk/OverviewView.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "state/AppState.h"
#include "views/disk/CategoryGrid.h"
#include "views/disk/MemoryCard.h"
#include "views/disk/OverviewHero.h"
#include "views/kit/CoalescedUpdate.h"
#include "views/kit/InspectorScroll.h"
#include "views/kit/Theme.h"

namespace harrowfen {
namespace {

// Every section heading gets the same headline text role in the primary colour; the label has no
// parent until the column takes it.
QLabel* heading(const QString& text) {
    auto* label = new QLabel(text);
    theme::styleLabel(label, theme::TextRole::headline, theme::ColorRole::primary);
    return label;
}

}  // namespace

// The grid callback and both updates capture this. The updates are created with this view as their
// owner, so they are destroyed with it and their work cannot run after the view is gone.
OverviewView::OverviewView(AppState& state, QWidget* parent)
    : QWidget(parent),
      m_state(state),
      m_hero(new OverviewHero(state)),
      m_grid(new CategoryGrid([this](DiskCategory category) { emit routeRequested(Route::disk(category)); })),
      m_memory(new MemoryCard),
      m_cleanBar(new CleanBar(state)),
      m_scroll(new InspectorScroll),
      m_refresh(new CoalescedUpdate(this, [this] { refresh(); })),
      m_memoryRefresh(new CoalescedUpdate(this, [this] { m_memory->refresh(m_state.processes().groups()); })) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(20);
    column->addWidget(m_hero);
    column->addWidget(heading(QStringLiteral("Disk — biggest wins first")));
    column->addWidget(m_grid);
    column->addWidget(heading(QStringLiteral("Memory — heaviest apps")));
    column->addWidget(m_memory);
    // The stretch takes any height the cards leave over, so the cards stay at the top when the
    // pane is taller than the column.
    column->addStretch(1);
    connect(m_memory, &QAbstractButton::clicked, this, [this] { emit routeRequested(Route::memory()); });

    // The column reflows to the pane's width down to its narrowest whole part
    // (the area asks the window for that much); Tab goes from control to
    // control, scrolling each into view, and the area itself is no stop.
    m_scroll->setWidget(content);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    auto* screen = new QVBoxLayout(this);
    screen->setContentsMargins(0, 0, 0, 0);
    screen->setSpacing(0);
    // Stretch 1 gives the scroll area all spare height; the clean bar keeps its own height at the
    // bottom.
    screen->addWidget(m_scroll, 1);
    screen->addWidget(m_cleanBar);

    // Each watched signal only schedules the update. If items, disk and cleaning all change in one
    // turn of the event loop, refresh runs once.
    m_refresh->watch(&state, &AppState::itemsChanged);
    m_refresh->watch(&state, &AppState::scanningChanged);
    m_refresh->watch(&state, &AppState::scannedCategoriesChanged);
    m_refresh->watch(&state, &AppState::lastScanChanged);
    m_refresh->watch(&state, &AppState::diskChanged);
    m_refresh->watch(&state, &AppState::cleaningChanged);
    // The process groups have their own update, so a change there reloads only the memory card and
    // leaves the hero and grid untouched.
    m_memoryRefresh->watch(&state.processes(), &ProcessMonitor::groupsChanged);
    // These direct first calls fill the screen, since watch reacts only to later signals; they are
    // not counted by refreshes().
    refresh();
    m_memory->refresh(state.processes().groups());
    // Names for tests and screenshots (findChild).
    m_hero->setObjectName(QStringLiteral("hero"));
    m_grid->setObjectName(QStringLiteral("grid"));
    m_memory->setObjectName(QStringLiteral("memoryCard"));
    m_cleanBar->setObjectName(QStringLiteral("cleanBar"));
    m_scroll->setObjectName(QStringLiteral("scrollArea"));
}

// The hero and the clean bar are given the same function, so replacing it covers every clean
// started from this screen.
void OverviewView::setCleanFunction(const CleanFunction& clean) {
    m_hero->setCleanFunction(clean);
    m_cleanBar->setCleanFunction(clean);
}

// Each flush runs only work that is already pending; with nothing scheduled it does nothing.
void OverviewView::flush() {
    m_refresh->flush();
    m_memoryRefresh->flush();
    m_cleanBar->flush();
}

// Counts only runs of the coalesced store refresh, not the memory update or the direct call in the
// constructor.
int OverviewView::refreshes() const { return m_refresh->runs(); }

// Both parts read the store anew; the hero goes first, then the grid.
void OverviewView::refresh() {
    m_hero->refresh();
    m_grid->refresh(m_state);
}

}  // namespace harrowfen
