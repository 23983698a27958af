#pragma once
// The application: the one store of the run, the update wrapper, and the
// three scenes built on them: the main window (one at most, reopened rather
// than duplicated), the tray icon with its panel, and the settings window,
// plus the application menu.
//
// Start-up order: the store (its whole start-up runs at once), then the
// bundle rename (which may end the process), then the update wrapper and the
// scenes. Everything lives on the main thread and must be destroyed before
// the QApplication.

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/TrayProbe.h"
#include "platform/Settings.h"
#include "platform/SystemContext.h"

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

namespace harrowfen {

class AppState;
class MainView;
class MenuBarView;
class SettingsView;
class Updater;

class HarrowfenApp : public QObject {
public:
    HarrowfenApp(const platform::SystemContext& context, const std::vector<std::string>& arguments);
    ~HarrowfenApp() override;

    AppState& state() const { return *m_state; }
    Updater& updater() const { return *m_updater; }

    // Shows the one main window (made on first use), raises and activates it.
    void openMainWindow();
    MainView* mainWindow() const;
    // Shows the settings window (one at most) with the settings as stored now.
    void openSettings();
    QWidget* settingsWindow() const;
    // Opens the tray's panel as a popup below the tray icon, else at
    // `clicked` (where the tray says it was clicked, in device pixels), else
    // at the pointer; inside the available area of the nearest screen.
    void openPanel(QPoint clicked = QPoint());
    MenuBarView* panel() const;
    // Whether the desktop has said if it shows tray icons (never waited for).
    bool trayAnswered() const;
    // Whether the program's icon is in the tray now, and its tooltip.
    bool trayShown() const;
    QString trayToolTip() const;
    QAction* quitAction() const { return m_quit; }
    QAction* checkForUpdatesAction() const { return m_checkForUpdates; }
    // How often the main window's launch task ran.
    int launchTasks() const { return m_launchTasks; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeMenu(MainView& window);
    void askForTray();
    void trayFound(TrayProbe::Tray tray);
    void makeTray();
    void makeStatusNotifierItem();
    void refreshTray();
    void launchTask();
    void showAbout();

    platform::SystemContext m_context;
    std::vector<std::string> m_arguments;
    // The one settings store, shared by the store and the updater.
    std::shared_ptr<platform::SettingsStore> m_settings;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<Updater> m_updater;
    MainView* m_window = nullptr;  // owned; made once, hidden when closed
    QPointer<QWidget> m_settingsWindow;
    SettingsView* m_settingsView = nullptr;
    QPointer<QWidget> m_panel;
    // The tray icon: Qt's for a tray of the display server, or the item the
    // program serves itself for a StatusNotifierWatcher; at most one.
    QSystemTrayIcon* m_tray = nullptr;
    class StatusNotifierItem* m_item = nullptr;
    std::string_view m_itemSymbol;  // the symbol the item's pictures show
    TrayProbe* m_trayProbe = nullptr;
    std::unique_ptr<QMenu> m_trayMenu;
    QAction* m_about = nullptr;
    QAction* m_checkForUpdates = nullptr;
    QAction* m_settingsAction = nullptr;
    QAction* m_quit = nullptr;
    int m_launchTasks = 0;
};

}  // namespace harrowfen
