#pragma once
// The main window: the sidebar of destinations beside the detail pane, which
// shows the status strip above the screen of the route (the Overview, one
// disk category, or the Memory screen), with the store's toast floating over
// its bottom; and the toolbar with the current screen's search field, the
// update button (while an update is ready) and the scan control. The window
// makes and owns every search field and forwards its text to the screen.
//
// The route starts from the launch arguments and then follows the sidebar
// and the Overview's cards. No route (the sidebar's selection cleared) shows
// the Overview. A change of the route's case replaces the screen; a change
// from one disk category to another keeps the one CategoryView (its focus is
// cleared, its search stays).
//
// The store and the update wrapper must outlive the window. Main thread only.

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "views/kit/Route.h"
#include "views/window/ToastWait.h"

class QAction;
class QLineEdit;
class QSplitter;
class QToolButton;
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

    MainView(AppState& state, Updater& updater, const std::vector<std::string>& arguments,
             ToastWait::Timing toastTiming = {}, QWidget* parent = nullptr);
    ~MainView() override;

    // "--memory" opens the Memory screen (also beside "--rebuildable"),
    // "--rebuildable" the Rebuildable category, anything else the Overview.
    // Only whole arguments count.
    static Route initialRoute(const std::vector<std::string>& arguments);

    const std::optional<Route>& route() const { return m_route; }
    void setRoute(std::optional<Route> route);
    // The window's content built anew, as when the window is made: the screen
    // of the launch arguments' route with its initial view state (the window
    // reopened after it was closed).
    void startOver(const std::vector<std::string>& arguments);

    // Fits the minimum and current sizes to the available area of the screen
    // the window is on (the designed sizes where they fit); `place` also
    // centres the window on that area. The minimum never leaves the current
    // screen less than its own minimum (with its inspector column yielded),
    // and never exceeds the opening size.
    void fitToScreen(bool place);

    // The toolbar's inspector toggle ("inspectorToggle"), shortcut Ctrl+Alt+I: shown
    // for the screens with an inspector column, checked while it shows.
    QAction* inspectorAction() const { return m_inspectorAction; }

    // Tests and screenshots reach the parts by object name: "sidebar",
    // "statusStrip", the screen ("overview", "category" or "memory"), "search"
    // (the current screen's field; none for the Overview), "scan", "update"
    // and "toast".
    Sidebar* sidebar() const { return m_sidebar; }
    // The Overview while it shows, else null.
    OverviewView* overview() const { return m_overview; }
    // Runs every pending refresh now (tests and screenshots).
    void flush();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Return and Enter press the focused button or card, as Space does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* makeToolbar(Updater& updater);
    void showScreen(const Route& route);
    void dropScreen();
    // The minimum size: the screen's fit, raised to what the content needs.
    void holdContent();
    void followInspector(bool shown);
    void toggleInspector(bool shown);
    // Puts a new search field for the screen `screen` in the toolbar (none for
    // an empty prompt); its text goes to `forward` while the screen lives.
    void hostSearchField(const QString& prompt, QObject* screen, std::function<void(const QString&)> forward);
    // The keyboard focus stays on the screen while the screen takes it away.
    // A control of the screen that had the focus is disabled or hidden (the
    // Clean button while its clean runs, the clean bar once nothing selected
    // is left, a card that opens another screen), and Qt hands the focus on
    // to the next Tab stop wherever it lies: the toolbar's Rescan, where the
    // next Space scans. That happens at once in the active window, or unseen
    // while a dialog of the window is active; either way the screen's list
    // takes the focus instead, when it moves or when the window is active
    // again. Tab or a click out of the screen leaves it where the user put it.
    void followFocus(QWidget* old, QWidget* now);
    // A clean started while the focus was on the screen (its Clean button,
    // its confirmation) ends with the focus on the screen: where it lies
    // elsewhere then, or on a control that is gone, it goes to focusHome().
    void followClean();
    // The focus goes to focusHome() (placed there unseen while the window is
    // not active, and taken up once it is).
    void placeFocusHome(QWidget* now);
    bool inScreen(const QWidget* widget) const;
    // Where the focus goes back to on the current screen: its list, else the
    // Overview's first card, else its first Tab stop; null when nothing there
    // can take it.
    QWidget* focusHome() const;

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
    QPointer<QWidget> m_search;  // the current screen's field
    ScanButton* m_scanButton = nullptr;
    UpdateButton* m_updateButton = nullptr;
    ToastOverlay* m_toast;
    QSplitter* m_split = nullptr;
    QSize m_fitMinimum{minimumContentSize};
    QSize m_fitInitial{defaultSize};
    QAction* m_inspectorAction = nullptr;
    QToolButton* m_inspectorButton = nullptr;  // the toggle's place in the toolbar
    bool m_followsScreen = false;
    bool m_placingFocus = false;
    // The control of the screen that had the focus last, while the focus
    // has not been taken out of the screen by the user.
    QPointer<QWidget> m_screenFocus;
    bool m_focusInScreen = false;
    bool m_cleanFromScreen = false;  // the running clean started with the focus on the screen
};

}  // namespace harrowfen
