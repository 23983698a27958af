/*
 * Builds and wires the program's top-level objects: the store, the updater, the shared menu
 * actions, the main window, the settings window, a tray (either a QSystemTrayIcon or a
 * StatusNotifierItem) and the tray's popup panel. A TrayProbe decides which kind of tray is used,
 * and until a tray is confirmed, closing the last window quits the program. The tray's icon and
 * tooltip follow the store's diskChanged signal through refreshTray. Each time the main window is
 * shown by the program, the event filter runs launchTask, which may start a background update
 * check.
 */
#include "app/HarrowfenApp.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

#include "app/LaunchChecks.h"
#include "app/Log.h"
#include "desktop/StatusNotifierItem.h"
#include "state/AppState.h"
#include "update/BundleRename.h"
#include "update/UpdateControllers.h"
#include "update/Updater.h"
#include "views/kit/Text.h"
#include "views/window/MainView.h"
#include "views/window/MenuBarView.h"
#include "views/window/PanelPlacement.h"
#include "views/window/SettingsView.h"
#include "views/window/TrayIcon.h"
#include "views/window/TrayLabel.h"
#include "views/window/UpdateWindow.h"
#include "views/window/WindowFit.h"

namespace harrowfen {

namespace {

// The side in logical pixels of the QSystemTrayIcon image; refreshTray multiplies it by the device
// pixel ratio.
constexpr int trayIconSide = 22;

}  // namespace

HarrowfenApp::HarrowfenApp(const platform::SystemContext& context, const std::vector<std::string>& arguments)
    : m_context(context), m_arguments(arguments) {
    // The settings pointer is copied before the dependencies are moved into the store, and the
    // updater's controllers use it later.
    AppState::Dependencies dependencies = AppState::Dependencies::real(context, arguments);
    m_settings = dependencies.settings;
    m_state = std::make_unique<AppState>(std::move(dependencies));
    // This runs after the store exists and before the Updater that reads the same bundle is built.
    BundleRename::run(context.bundle);
    m_updater = std::make_unique<Updater>(
        programUpdateControllers(context, m_settings,
                                 [](const QString& version) { return std::make_unique<UpdateWindow>(version); }),
        context.bundle);

    m_about = new QAction(QStringLiteral("About Harrowfen"), this);
    m_about->setMenuRole(QAction::AboutRole);
    connect(m_about, &QAction::triggered, this, &HarrowfenApp::showAbout);
    m_checkForUpdates = new QAction(QStringLiteral("Check for Updates…"), this);
    // The command is enabled only when updates run for this bundle. The trigger checks this again
    // and also needs a controller before checking.
    m_checkForUpdates->setEnabled(Updater::runsUpdates(context.bundle));
    // Shown by the menus, which show tooltips: why the command is greyed out.
    m_checkForUpdates->setToolTip(Updater::cannotUpdateReason(context.bundle));
    connect(m_checkForUpdates, &QAction::triggered, this, [this] {
        if (Updater::runsUpdates(m_context.bundle) && m_updater->controller()) m_updater->controller()->checkByUser();
    });
    m_settingsAction = new QAction(QStringLiteral("Settings…"), this);
    m_settingsAction->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
    m_settingsAction->setMenuRole(QAction::PreferencesRole);
    connect(m_settingsAction, &QAction::triggered, this, &HarrowfenApp::openSettings);
    m_quit = new QAction(QStringLiteral("Quit Harrowfen"), this);
    m_quit->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    m_quit->setMenuRole(QAction::QuitRole);
    // Because the connection is queued, quit is delivered by the event loop after the triggering
    // action has returned.
    connect(m_quit, &QAction::triggered, qApp, &QApplication::quit, Qt::QueuedConnection);

    askForTray();
    openMainWindow();
}

// Windows and tray objects go first, because the views were built on references to the store and
// updater. The tray menu goes after the tray icon that shows it, and the store goes last. The
// filter is removed before the main window is deleted, so its own events no longer reach this
// object.
HarrowfenApp::~HarrowfenApp() {
    delete m_panel;
    delete m_settingsWindow;
    if (m_window) m_window->removeEventFilter(this);
    delete m_window;
    delete m_tray;
    delete m_item;
    m_trayMenu.reset();
    m_updater.reset();
    m_state.reset();
}

// The first call builds the window and its menu. A later call on a hidden window rebuilds its
// content, and any call brings the window forward.
void HarrowfenApp::openMainWindow() {
    if (!m_window) {
        m_window = new MainView(*m_state, *m_updater, m_arguments);
        m_window->setWindowTitle(QStringLiteral("Harrowfen"));
        m_window->installEventFilter(this);
        makeMenu(*m_window);
    } else if (m_window->isHidden()) {
        // The closed window's content went away with it: it comes back built
        // anew from the launch arguments, not on the screen it was closed on.
        m_window->startOver(m_arguments);
    }
    if (m_window->isMinimized()) m_window->showNormal();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void HarrowfenApp::makeMenu(MainView& window) {
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("Harrowfen"));
    // A greyed-out command says why in its tooltip.
    menu->setToolTipsVisible(true);
    menu->addAction(m_about);
    menu->addAction(m_checkForUpdates);
    menu->addSeparator();
    menu->addAction(m_settingsAction);
    menu->addSeparator();
    menu->addAction(m_quit);
    // The shortcuts work wherever the focus is in the window.
    window.addAction(m_settingsAction);
    window.addAction(m_quit);
}

bool HarrowfenApp::eventFilter(QObject* watched, QEvent* event) {
    // The launch task runs each time the content comes on screen (not when the
    // window system merely restores a minimised window).
    if (m_window && watched == static_cast<QObject*>(m_window) && event->type() == QEvent::Show &&
        !event->spontaneous())
        launchTask();
    return QObject::eventFilter(watched, event);
}

// The counter goes up on every launch task, including those where checksForUpdatesAtLaunch,
// deciding from update support, the settings and demo mode, runs no check.
void HarrowfenApp::launchTask() {
    ++m_launchTasks;
    if (!checksForUpdatesAtLaunch(Updater::runsUpdates(m_context.bundle), Updater::checksOnLaunch(*m_settings),
                                  m_state->demo()))
        return;
    if (UpdateController* controller = m_updater->controller()) controller->checkInBackground();
}

// The window is built on first use. Later opens keep it and reload the view so it shows current
// settings.
void HarrowfenApp::openSettings() {
    if (!m_settingsWindow) {
        m_settingsWindow = new QWidget(nullptr, Qt::Window);
        m_settingsWindow->setWindowTitle(QStringLiteral("Harrowfen Settings"));
        auto* layout = new QVBoxLayout(m_settingsWindow);
        m_settingsView = new SettingsView(*m_state, *m_updater,
                                          {Updater::runsUpdates(m_context.bundle), Updater::version(m_context.bundle),
                                           Updater::cannotUpdateReason(m_context.bundle)});
        layout->addWidget(m_settingsView);
        m_settingsWindow->addAction(m_quit);
        // Escape and Ctrl+W close the window, as for any settings window.
        auto* close = new QAction(m_settingsWindow);
        // Escape and Ctrl+W come first, and the platform's Close bindings are appended only when
        // not already listed.
        QList<QKeySequence> keys{QKeySequence(Qt::Key_Escape), QKeySequence(QStringLiteral("Ctrl+W"))};
        for (const QKeySequence& platform : QKeySequence::keyBindings(QKeySequence::Close))
            if (!keys.contains(platform)) keys << platform;
        close->setShortcuts(keys);
        connect(close, &QAction::triggered, m_settingsWindow.data(), &QWidget::close);
        m_settingsWindow->addAction(close);
        WindowFit::keepOnScreen(*m_settingsWindow);
    } else {
        m_settingsView->reload();
    }
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
}

void HarrowfenApp::askForTray() {
    // Until the desktop says it shows a tray, closing the window quits: without
    // a tray nothing would be left to reach the program by.
    QApplication::setQuitOnLastWindowClosed(true);
    m_trayMenu = std::make_unique<QMenu>();
    m_trayMenu->addAction(QStringLiteral("Open Harrowfen"), this, &HarrowfenApp::openMainWindow);
    m_trayMenu->addSeparator();
    m_trayMenu->addAction(m_quit);
    // Connected once here; refreshTray returns early until a tray or item exists.
    connect(m_state.get(), &AppState::diskChanged, this, &HarrowfenApp::refreshTray);
    m_trayProbe = new TrayProbe(
        QDBusConnection::sessionBus(), [] { return QSystemTrayIcon::isSystemTrayAvailable(); },
        TrayProbe::defaultTimeout, this);
    connect(m_trayProbe, &TrayProbe::answered, this, &HarrowfenApp::trayFound);
    m_trayProbe->start();
}

// A QSystemTrayIcon, once made, wins: later answers are ignored. A display-server tray is made
// only when neither kind exists yet. A "none" answer tells an existing item that its watcher is
// gone and makes closing the window quit again.
void HarrowfenApp::trayFound(TrayProbe::Tray tray) {
    switch (tray) {
        case TrayProbe::Tray::statusNotifier:
            // At start, or a watcher that came later or anew: the item registers
            // with it, and closing the window leaves the program in the tray
            // once the watcher took the item.
            if (m_tray) return;
            if (!m_item) makeStatusNotifierItem();
            // Registers again on every statusNotifier answer, so a watcher that appears later or
            // restarts also receives the item.
            m_item->registerWithWatcher();
            return;
        case TrayProbe::Tray::displayServer:
            if (m_tray || m_item) return;
            QApplication::setQuitOnLastWindowClosed(false);
            makeTray();
            return;
        case TrayProbe::Tray::none:
            if (m_tray) return;
            if (m_item) m_item->watcherGone();
            QApplication::setQuitOnLastWindowClosed(true);
            qCDebug(logApp)
                << "no tray on this desktop, or its watcher did not answer in time: closing the window quits";
            return;
    }
}

bool HarrowfenApp::trayAnswered() const { return m_trayProbe && m_trayProbe->hasAnswered(); }

// An item counts as shown only once a watcher has registered it, not merely once it exists.
bool HarrowfenApp::trayShown() const { return (m_tray && m_tray->isVisible()) || (m_item && m_item->isRegistered()); }

QString HarrowfenApp::trayToolTip() const {
    if (m_tray) return m_tray->toolTip();
    return m_item ? m_item->toolTip() : QString();
}

void HarrowfenApp::makeTray() {
    m_tray = new QSystemTrayIcon;
    m_tray->setContextMenu(m_trayMenu.get());
    connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) openPanel();
    });
    refreshTray();
    m_tray->show();
}

void HarrowfenApp::makeStatusNotifierItem() {
    m_item = new StatusNotifierItem(QDBusConnection::sessionBus(), QStringLiteral("harrowfen"),
                                    QStringLiteral("Harrowfen"), TrayProbe::defaultTimeout, this);
    m_item->setMenu({{QStringLiteral("Open Harrowfen"), [this] { openMainWindow(); }},
                     {QString(), {}},
                     {m_quit->text(), [this] { m_quit->trigger(); }}});
    // Closing the window stops quitting only when a watcher confirms the item, not when the item
    // is made.
    connect(m_item, &StatusNotifierItem::registered, this, [] { QApplication::setQuitOnLastWindowClosed(false); });
    connect(m_item, &StatusNotifierItem::activated, this, [this](QPoint at) { openPanel(at); });
    connect(m_item, &StatusNotifierItem::contextMenuRequested, this, [this](QPoint at) {
        // A null point means the host gave no position, so the menu opens at the pointer;
        // otherwise the point is converted from device pixels.
        m_trayMenu->popup(at.isNull() ? QCursor::pos()
                                      : PanelPlacement::fromDevicePixels(at, PanelPlacement::screens()));
    });
    refreshTray();
}

void HarrowfenApp::refreshTray() {
    if (!m_tray && !m_item) return;
    const TrayLabel label = TrayLabel::of(m_state->disk());
    if (m_tray) {
        m_tray->setIcon(QIcon(QPixmap::fromImage(trayIconImage(label.symbol, trayIconSide, qApp->devicePixelRatio()))));
        m_tray->setToolTip(label.toolTip);
    }
    if (m_item) {
        // The item's pictures are rebuilt only when the symbol changes, in five sizes at ratio
        // 1.0; the tooltip is set on every refresh.
        if (label.symbol != m_itemSymbol) {
            // The host picks the size its panel needs.
            QList<QImage> pictures;
            for (const int side : {16, 22, 32, 44, 64}) pictures << trayIconImage(label.symbol, side, 1.0);
            m_itemSymbol = label.symbol;
            m_item->setIcon(pictures);
        }
        m_item->setToolTip(label.toolTip);
    }
}

// A second click raises the panel already open instead of making another.
void HarrowfenApp::openPanel(QPoint clicked) {
    if (m_panel) {
        m_panel->raise();
        return;
    }
    // A popup has no frame: where it is put is where its content shows.
    auto* popup = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MenuBarView(*m_state, *m_updater,
                                      {[this] {
                                           if (m_panel) m_panel->close();
                                           openMainWindow();
                                       },
                                       [] { QApplication::quit(); }}));
    popup->adjustSize();
    // Below the tray icon when the tray says where it is, else where it was
    // clicked, else at the pointer; kept on the screen.
    const std::vector<PanelPlacement::Screen> screens = PanelPlacement::screens();
    const QRect icon = m_tray ? m_tray->geometry() : QRect();
    // The icon's bottom-left corner is used when the tray reports a valid geometry; the
    // StatusNotifierItem path never gives one, so it uses the clicked point or the pointer.
    const QPoint at = icon.isValid()      ? icon.bottomLeft()
                      : !clicked.isNull() ? PanelPlacement::fromDevicePixels(clicked, screens)
                                          : QCursor::pos();
    popup->move(PanelPlacement::topLeft(at, popup->size(), screens));
    m_panel = popup;
    popup->show();
}

MainView* HarrowfenApp::mainWindow() const { return m_window; }

QWidget* HarrowfenApp::settingsWindow() const { return m_settingsWindow; }

// The panel widget is the popup, so the view is found as its child.
MenuBarView* HarrowfenApp::panel() const { return m_panel ? m_panel->findChild<MenuBarView*>() : nullptr; }

void HarrowfenApp::showAbout() {
    // The box is modal through exec and is centred on the main window when there is one.
    QMessageBox box(m_window);
    box.setWindowTitle(QStringLiteral("About Harrowfen"));
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral("Harrowfen ") + Updater::version(m_context.bundle));
    box.setInformativeText(QStringLiteral("Wins back disk space and shows what uses memory."));
    box.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    WindowFit::keepOnScreen(box);
    box.exec();
}

}  // namespace harrowfen
