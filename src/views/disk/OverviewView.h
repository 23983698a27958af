#pragma once
// The first screen of the main window: the disk card, the category grid and
// the memory card in a scrolling column, and the clean bar below it. Pressing
// a category card or the memory card asks the main window to go there
// (`routeRequested`); the main window keeps the route.
//
// Observation: one coalesced refresh for the store's fields the screen reads
// (items, scanning, scanned categories, last scan, disk, cleaning) and one for
// the process groups; the clean bar observes the selection itself.

#include <QWidget>

#include "views/disk/CleanBar.h"
#include "views/kit/Route.h"

class QLabel;
class QScrollArea;

namespace harrowfen {

class AppState;
class CategoryGrid;
class CoalescedUpdate;
class MemoryCard;
class OverviewHero;

class OverviewView : public QWidget {
    Q_OBJECT

public:
    explicit OverviewView(AppState& state, QWidget* parent = nullptr);
    // Where cleans go: the store's `clean` unless replaced (tests).
    void setCleanFunction(const CleanFunction& clean);
    // Runs pending refreshes now (tests and benchmarks).
    void flush();

    CleanBar* cleanBar() const { return m_cleanBar; }
    // How often each refresh has run.
    int refreshes() const;

signals:
    void routeRequested(harrowfen::Route route);

private:
    void refresh();

    AppState& m_state;
    OverviewHero* m_hero;
    CategoryGrid* m_grid;
    MemoryCard* m_memory;
    CleanBar* m_cleanBar;
    QScrollArea* m_scroll;
    CoalescedUpdate* m_refresh;
    CoalescedUpdate* m_memoryRefresh;
};

}  // namespace harrowfen
