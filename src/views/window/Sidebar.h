#pragma once
// The main window's sidebar: the list of destinations (SidebarModel) with
// section titles, symbols and trailing items, painted by one delegate. Its
// selection is the window's route: choosing a row reports its route, clearing
// the selection (Ctrl+click on the selected row) reports none; setRoute()
// shows the window's route without reporting it back.
//
// Observation: one coalesced refresh for the scanned categories, the scan
// flag, the results (sizes) and the memory statistics (the dot).

#include <QListView>
#include <QTimer>
#include <optional>

#include "views/kit/Route.h"

namespace harrowfen {

class AppState;
class CoalescedUpdate;
class SidebarDelegate;
class SidebarModel;

class Sidebar : public QListView {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 210;
    static constexpr int idealWidth = 240;

    explicit Sidebar(AppState& state, QWidget* parent = nullptr);

    void setRoute(const std::optional<Route>& route);
    // The route of the selected row; none when no row is selected.
    std::optional<Route> selectedRoute() const;

    SidebarModel* sidebarModel() const { return m_model; }
    // Runs a pending refresh now (tests).
    void flush();

    QSize sizeHint() const override;

signals:
    void routeSelected(std::optional<harrowfen::Route> route);

private:
    void refresh();

    AppState& m_state;
    SidebarModel* m_model;
    CoalescedUpdate* m_refresh;
    SidebarDelegate* m_delegate;
    QTimer m_spinnerTimer;
    bool m_settingRoute = false;
};

}  // namespace harrowfen
