#pragma once
// The main window: the sidebar of destinations beside the detail pane, which
// shows the status strip above the screen of the route (the Overview, one
// disk category, or the Memory screen), with the store's toast floating over
// its bottom; and the toolbar with the current screen's search field, the
// update button (while an update is ready) and the scan control.
//
// The route starts from the launch arguments and then follows the sidebar
// and the Overview's cards. No route (the sidebar's selection cleared) shows
// the Overview. A change of the route's case replaces the screen; a change
// from one disk category to another keeps the one CategoryView (its focus is
// cleared, its search stays).
//
// The store and the update wrapper must outlive the window. Main thread only.

#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <optional>
#include <string>
#include <vector>

#include "views/kit/Route.h"
#include "views/window/ToastWait.h"

class QLineEdit;
class QHBoxLayout;
class QVBoxLayout;

namespace harrowfen {

class AppState;
class CategoryView;
class OverviewView;
class ProcessesView;
class ScanButton;
class Sidebar;
class StatusStrip;
class ToastOverlay;
class UpdateButton;
class Updater;

class MainView : public QMainWindow {
public:
    static constexpr QSize minimumContentSize{1000, 640};
    static constexpr QSize defaultSize{1240, 800};
    static constexpr int searchWidth = 220;

    MainView(AppState& state, Updater& updater, const std::vector<std::string>& arguments,
             ToastWait::Timing toastTiming = {}, QWidget* parent = nullptr);
    ~MainView() override;

    // "--memory" opens the Memory screen (also beside "--rebuildable"),
    // "--rebuildable" the Rebuildable category, anything else the Overview.
    // Only whole arguments count.
    static Route initialRoute(const std::vector<std::string>& arguments);

    const std::optional<Route>& route() const { return m_route; }
    void setRoute(std::optional<Route> route);

    // ---- parts, for the tests and the screenshots
    Sidebar* sidebar() const { return m_sidebar; }
    StatusStrip* statusStrip() const { return m_strip; }
    // The screen shown now; exactly one of the three is not null.
    OverviewView* overview() const { return m_overview; }
    CategoryView* categoryView() const { return m_category; }
    ProcessesView* processesView() const { return m_processes; }
    QWidget* screen() const { return m_screen; }
    // The current screen's search field in the toolbar; null for the Overview.
    QLineEdit* searchField() const { return static_cast<QLineEdit*>(m_search.data()); }
    ScanButton* scanButton() const { return m_scanButton; }
    UpdateButton* updateButton() const { return m_updateButton; }
    ToastOverlay* toastOverlay() const { return m_toast; }
    // Runs every pending refresh now (tests and screenshots).
    void flush();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeToolbar(Updater& updater);
    void showScreen(const Route& route);
    void hostSearchField(QLineEdit* field);

    AppState& m_state;
    std::optional<Route> m_route;
    Sidebar* m_sidebar;
    QWidget* m_detail;
    StatusStrip* m_strip;
    QVBoxLayout* m_screenSlot;
    QWidget* m_screen = nullptr;
    OverviewView* m_overview = nullptr;
    CategoryView* m_category = nullptr;
    ProcessesView* m_processes = nullptr;
    QHBoxLayout* m_searchSlot = nullptr;
    QPointer<QWidget>
        m_search;  // the QLineEdit of searchField(); held as a widget, so that no downcast runs while it is destroyed
    ScanButton* m_scanButton = nullptr;
    UpdateButton* m_updateButton = nullptr;
    ToastOverlay* m_toast;
};

}  // namespace harrowfen
