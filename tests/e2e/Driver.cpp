#include "e2e/Driver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/HarrowfenApp.h"
#include "model/Util.h"
#include "state/AppState.h"
#include "views/AccessibleTree.h"
#include "views/ShownTexts.h"
#include "views/disk/CleanBar.h"
#include "views/disk/OverviewView.h"
#include "views/kit/Confirmation.h"
#include "views/kit/Route.h"
#include "views/kit/Text.h"
#include "views/kit/Theme.h"
#include "views/memory/ProcessInspector.h"
#include "views/memory/ProcessListModel.h"
#include "views/memory/ProcessesView.h"
#include "views/window/MainView.h"
#include "views/window/MenuBarView.h"
#include "views/window/Sidebar.h"
#include "views/window/SidebarModel.h"

namespace harrowfen {

namespace {

constexpr int stepMs = 300;
constexpr int pollMs = 100;
constexpr int patienceMs = 30000;

// The first shown push button below `root` whose text begins with `text`.
QPushButton* buttonStartingWith(QWidget* root, const QString& text) {
    if (!root) return nullptr;
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (button->isVisible() && button->text().startsWith(text)) return button;
    }
    return nullptr;
}

// How many pixels two pictures of one widget differ in.
int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return count;
}

// One step of the run: returns true when done, false to be asked again soon.
using Step = std::function<bool()>;

class Drive : public QObject {
public:
    Drive(HarrowfenApp& app, DrivePlan plan) : QObject(&app), m_app(app), m_plan(std::move(plan)) {
        QDir().mkpath(m_plan.folder);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, &Drive::next);
        if (m_plan.mode == QLatin1String("tour"))
            tour();
        else if (m_plan.mode == QLatin1String("look"))
            look();
        else if (m_plan.mode == QLatin1String("latetray"))
            lateTray();
        else
            clean();
        m_timer.start(stepMs);
    }

private:
    void add(Step step) { m_steps.push_back(std::move(step)); }
    void once(std::function<void()> action) {
        add([action = std::move(action)] {
            action();
            return true;
        });
    }

    void next() {
        if (m_steps.empty()) return;
        if (m_steps.front()()) {
            m_steps.pop_front();
            m_waited = 0;
            m_timer.start(stepMs);
            return;
        }
        m_waited += pollMs;
        if (m_waited > patienceMs) {
            report(QStringLiteral("failed"), QStringLiteral("step %1 never finished").arg(m_done));
            QApplication::exit(2);
            return;
        }
        m_timer.start(pollMs);
    }

    void shot(QWidget* widget, const QString& name) {
        if (!widget) return;
        widget->grab().save(m_plan.folder + QLatin1Char('/') + name + QStringLiteral(".png"));
        ++m_done;
    }

    void report(const QString& key, const QString& value) {
        QFile file(m_plan.folder + QStringLiteral("/report.txt"));
        if (!file.open(QIODevice::Append | QIODevice::Text)) return;
        file.write((key + QLatin1Char('=') + value + QLatin1Char('\n')).toUtf8());
    }

    bool windowOnScreen() const {
        const MainView* window = m_app.mainWindow();
        return window && window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed();
    }

    void tour() {
        add([this] { return windowOnScreen(); });
        once([this] {
            report(QStringLiteral("window"), m_app.mainWindow()->windowTitle());
            report(QStringLiteral("windowSize"),
                   QStringLiteral("%1x%2").arg(m_app.mainWindow()->width()).arg(m_app.mainWindow()->height()));
        });
        access();
        const SidebarModel* model = m_app.mainWindow()->sidebar()->sidebarModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            const SidebarEntry entry = model->entry(row);
            if (entry.kind != SidebarEntry::Kind::destination) continue;
            once([this, entry, row] {
                m_app.mainWindow()->setRoute(entry.route);
                m_app.mainWindow()->flush();
            });
            once([this, entry, row] {
                shot(m_app.mainWindow(), QStringLiteral("route-%1-%2")
                                             .arg(row)
                                             .arg(entry.title.toLower().replace(QLatin1Char(' '), QLatin1Char('-'))));
                report(QStringLiteral("route"), entry.title);
                reportUnnamed(m_app.mainWindow(), entry.title);
            });
        }
        once([this] { m_app.openSettings(); });
        once([this] {
            shot(m_app.settingsWindow(), QStringLiteral("settings"));
            report(QStringLiteral("settings"), m_app.settingsWindow()->windowTitle());
            m_app.settingsWindow()->close();
        });
        once([this] { m_app.openPanel(); });
        once([this] {
            MenuBarView* panel = m_app.panel();
            if (panel) panel->flush();
            shot(panel, QStringLiteral("panel"));
            report(QStringLiteral("panel"), panel ? QStringLiteral("open") : QStringLiteral("missing"));
            if (panel) panel->window()->close();
        });
        // The tray is asked for in the background and never waited for: wait here for its answer.
        add([this] { return m_app.trayAnswered(); });
        once([this] {
            const bool shown = m_app.trayShown();
            report(QStringLiteral("trayAvailable"), shown ? QStringLiteral("yes") : QStringLiteral("no"));
            report(QStringLiteral("trayVisible"), shown ? QStringLiteral("yes") : QStringLiteral("no"));
            report(QStringLiteral("trayToolTip"), m_app.trayToolTip());
            report(QStringLiteral("available"), qText(Fmt::bytes(m_app.state().disk().available)));
        });
        finish();
    }

    // Keyboard and screen readers in the real program: a focused prominent
    // button shows its ring, the category cards say what they hold, the
    // low-disk banner is an alert, and Return in a confirmation of what
    // cannot be undone cancels it.
    void access() {
        once([this] {
            m_app.mainWindow()->setRoute(Route::overview());
            m_app.mainWindow()->flush();
        });
        once([this] {
            QPushButton* button = buttonStartingWith(m_app.mainWindow(), QStringLiteral("Select all safe items"));
            if (!button) {
                report(QStringLiteral("focusRing"), QStringLiteral("no button"));
                return;
            }
            m_app.mainWindow()->activateWindow();
            const QImage before = button->grab().toImage();
            button->setFocus(Qt::TabFocusReason);
            QApplication::processEvents();
            const QImage after = button->grab().toImage();
            const bool ring = button->hasFocus() && differingPixels(before, after) >= button->width();
            report(QStringLiteral("focusRing"), ring                 ? QStringLiteral("visible")
                                                : button->hasFocus() ? QStringLiteral("invisible")
                                                                     : QStringLiteral("no focus"));
            const auto tree = testing::accessibleTree(m_app.mainWindow());
            for (const testing::AccessibleNode& node : tree) {
                if (node.role == QAccessible::PushButton && node.name.startsWith(QStringLiteral("Rebuildable, ")))
                    report(QStringLiteral("cardName"), node.name);
                if (node.role == QAccessible::AlertMessage) report(QStringLiteral("alert"), node.name);
            }
        });
        // The item inspector's Clean dialog of the Trash (demo mode only
        // pretends to clean and says so in the toast).
        once([this] {
            m_app.mainWindow()->setRoute(Route::disk(DiskCategory::rebuildable));
            m_app.mainWindow()->flush();
        });
        once([this] {
            for (QListView* list : m_app.mainWindow()->findChildren<QListView*>()) {
                for (int row = 0; list->isVisible() && row < list->model()->rowCount(); ++row) {
                    const QModelIndex index = list->model()->index(row, 0);
                    if (index.data(Qt::DisplayRole).toString() == QLatin1String("Trash"))
                        list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
                }
            }
            m_app.mainWindow()->flush();
        });
        once([this] {
            QPushButton* clean = buttonStartingWith(m_app.mainWindow(), QStringLiteral("Clean"));
            report(QStringLiteral("inspectorClean"), clean ? QStringLiteral("found") : QStringLiteral("missing"));
            if (clean) clean->click();
        });
        add([this] {
            auto* box = m_app.mainWindow()->findChild<QMessageBox*>();
            if (!box || !box->isVisible()) return false;
            shot(box, QStringLiteral("inspector-clean-dialog"));
            report(QStringLiteral("inspectorDialogDefault"),
                   box->defaultButton() ? box->defaultButton()->text() : QString());
            QWidget* target = box->focusWidget() ? box->focusWidget() : box;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
            return true;
        });
        add([this] {
            auto* box = m_app.mainWindow()->findChild<QMessageBox*>();
            if (box && box->isVisible()) return false;
            report(QStringLiteral("returnInCleanDialog"),
                   m_app.state().toast() ? QStringLiteral("cleaned") : QStringLiteral("cancelled"));
            return true;
        });
    }

    void reportUnnamed(QWidget* root, const QString& where) {
        const auto unnamed = testing::unnamedControls(root);
        report(QStringLiteral("unnamed"), where + QLatin1Char(' ') + QString::number(unnamed.size()));
        for (const testing::AccessibleNode& node : unnamed) report(QStringLiteral("unnamedControl"), node.path);
    }

    void clean() {
        add([this] { return windowOnScreen(); });
        add([this] { return !m_app.state().scanning() && m_app.state().lastScan().has_value(); });
        once([this] {
            m_app.mainWindow()->setRoute(Route::overview());
            m_app.state().selectSafe(std::nullopt);
            m_app.mainWindow()->flush();
            report(QStringLiteral("selected"), QString::number(m_app.state().selection().size()));
            report(QStringLiteral("safeTotal"), qText(Fmt::bytes(m_app.state().safeTotal())));
        });
        once([this] {
            shot(m_app.mainWindow(), QStringLiteral("clean-selected"));
            OverviewView* overview = m_app.mainWindow()->overview();
            if (!overview) return;
            // From the keyboard's place: the button has the focus when it is pressed.
            overview->cleanBar()->cleanButton()->setFocus(Qt::TabFocusReason);
            overview->cleanBar()->cleanButton()->click();
        });
        add([this] {
            auto* box = m_app.mainWindow()->findChild<QMessageBox*>();
            if (!box || !box->isVisible()) return false;
            shot(box, QStringLiteral("clean-dialog"));
            report(QStringLiteral("cleanDialogDefault"),
                   box->defaultButton() ? box->defaultButton()->text() : QString());
            if (QAbstractButton* trash = confirmationButton(box, QStringLiteral("Move to Trash"))) trash->click();
            return true;
        });
        add([this] { return m_app.state().toast().has_value(); });
        once([this] {
            m_app.mainWindow()->flush();
            shot(m_app.mainWindow(), QStringLiteral("clean-toast"));
            report(QStringLiteral("toast"), qText(*m_app.state().toast()));
        });
        // The focus of the Clean button, disabled while its clean ran and
        // gone with the bar, stays on the screen: never on the toolbar's
        // scan control. (The window's own, which it takes up when active:
        // without a window manager nothing activates it again after the dialog.)
        once([this] {
            m_app.mainWindow()->flush();
            report(QStringLiteral("focusAfterClean"), describe(m_app.mainWindow()->focusWidget()));
        });
        focusAcrossRefreshes();
        finish();
    }

    // The main window as the display server shows it: its mean luminance
    // (0 black to 255 white), read back from the screen, not from the
    // program's palette.
    int shownLuminance() const {
        MainView* window = m_app.mainWindow();
        const QImage picture = window->screen()->grabWindow(window->winId()).toImage();
        if (picture.isNull()) return -1;
        qint64 sum = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) sum += qGray(picture.pixel(x, y));
        }
        return static_cast<int>(sum / (qint64(picture.width()) * picture.height()));
    }

    // The look as shown at start, then after each change the run makes on the
    // desktop; the program follows the desktop on its own. Before each change
    // a screen is shown (a category list, or Memory); after it, that screen
    // and the screens visited next must read: every text of the window, as the
    // display server shows it, at 4.5:1 against what is painted behind it.
    void look() {
        struct Switch {
            Route shown;               // during the change
            std::vector<Route> after;  // visited after it
        };
        // The run switches to light, dark, light and dark.
        const std::vector<Switch> switches = {
            {Route::disk(DiskCategory::rebuildable), {Route::disk(DiskCategory::large), Route::memory()}},
            {Route::memory(), {Route::disk(DiskCategory::rebuildable)}},
            {Route::memory(), {Route::disk(DiskCategory::duplicates)}},
            {Route::disk(DiskCategory::duplicates), {Route::disk(DiskCategory::installers), Route::memory()}},
        };
        add([this] { return windowOnScreen(); });
        // Both kinds of screen built once before any change.
        visit(Route::memory());
        visit(Route::disk(DiskCategory::rebuildable));
        for (int step = 1; step <= static_cast<int>(switches.size()) + 1; ++step) {
            // The first look needs no change; each later one waits until the
            // display server shows it.
            add([this, step] {
                const int luminance = shownLuminance();
                const QString shown = luminance < 128 ? QStringLiteral("dark") : QStringLiteral("light");
                if (step > 1 && shown == m_lastLook) return false;
                m_lastLook = shown;
                m_luminance = luminance;
                return true;
            });
            // A step later, when the refreshes the change scheduled have been
            // painted as well (the window is not made to paint here): the
            // screen shown during the change, the screens visited after it,
            // and the screen for the next change.
            add([this, step, switches] {
                const QString shown = m_lastLook;
                const int luminance = m_luminance;
                const QString look = QStringLiteral("%1-%2").arg(step).arg(shown);
                shot(m_app.mainWindow(), QStringLiteral("look-") + look);
                readTexts(look + QLatin1Char('-') + routeName(m_app.mainWindow()->route()));
                if (step > 1) {
                    for (const Route& route : switches[static_cast<std::size_t>(step - 2)].after) {
                        showNow(route);
                        readTexts(look + QStringLiteral("-then-") + routeName(route));
                    }
                }
                if (step <= static_cast<int>(switches.size()))
                    showNow(switches[static_cast<std::size_t>(step - 1)].shown);
                // The run makes the next change once it reads this line.
                report(QStringLiteral("look"), QStringLiteral("%1 %2 %3").arg(step).arg(shown).arg(luminance));
                return true;
            });
        }
        finish();
    }

    void visit(const Route& route) {
        once([this, route] { showNow(route); });
    }

    // Shows `route` and paints the window at once, so that the display server
    // shows the new screen before the next request.
    void showNow(const Route& route) {
        MainView* window = m_app.mainWindow();
        window->setRoute(route);
        window->flush();
        QApplication::processEvents();
        window->flush();
        window->repaint();
    }

    static QString routeName(const std::optional<Route>& route) {
        if (!route || route->kind == Route::Kind::overview) return QStringLiteral("overview");
        if (route->kind == Route::Kind::memory) return QStringLiteral("memory");
        return QString::fromUtf8(rawValue(route->category).data(), static_cast<int>(rawValue(route->category).size()));
    }

    // Every text of the main window against what the display server shows
    // behind it: one "readable=WHEN texts=N rows=N weakest=… | weakest row=…" line,
    // and one "unreadable=WHEN WHAT: RATIO:1 (INK on GROUND)" line for each
    // text below 4.5:1. The picture goes to text-WHEN.png.
    void readTexts(const QString& when) {
        MainView* window = m_app.mainWindow();
        window->flush();
        const QImage picture = window->screen()->grabWindow(window->winId()).toImage();
        picture.save(m_plan.folder + QStringLiteral("/text-") + when + QStringLiteral(".png"));
        int rows = 0;
        const testing::TextReading* weakest = nullptr;
        const testing::TextReading* weakestRow = nullptr;
        const std::vector<testing::TextReading> readings = testing::readShownTexts(window, picture);
        const auto weaker = [](const testing::TextReading* a, const testing::TextReading& b) {
            return !a || b.contrast.ratio < a->contrast.ratio;
        };
        for (const testing::TextReading& reading : readings) {
            if (reading.text.what.contains(QStringLiteral(" row "))) {
                ++rows;
                if (weaker(weakestRow, reading)) weakestRow = &reading;
            }
            if (weaker(weakest, reading)) weakest = &reading;
            if (reading.contrast.ratio < theme::minimumTextContrast)
                report(QStringLiteral("unreadable"), when + QLatin1Char(' ') + testing::describe(reading));
        }
        const auto text = [](const testing::TextReading* reading) {
            return reading ? testing::describe(*reading) : QStringLiteral("none");
        };
        report(QStringLiteral("readable"), QStringLiteral("%1 texts=%2 rows=%3 weakest=%4 | weakest row=%5")
                                               .arg(when)
                                               .arg(readings.size())
                                               .arg(rows)
                                               .arg(text(weakest), text(weakestRow)));
    }

    // A tray watcher that starts after the program: once the tray icon is
    // there, closing the window leaves the program running.
    void lateTray() {
        add([this] { return windowOnScreen(); });
        add([this] { return m_app.trayShown(); });
        once([this] {
            report(QStringLiteral("trayVisible"), QStringLiteral("yes"));
            m_app.mainWindow()->close();
        });
        add([this] {
            // A second after the close: a program that quit never gets here.
            if (++m_afterClose < 1000 / pollMs) return false;
            report(QStringLiteral("afterClose"),
                   m_app.mainWindow()->isVisible() ? QStringLiteral("window shown") : QStringLiteral("running"));
            return true;
        });
        finish();
    }

    // The process inspector's buttons keep the keyboard focus across the
    // monitor's real 3-second refreshes: Tab goes from button to button, and
    // Space then presses the inspector's Quit (its dialog), never the
    // toolbar's Rescan. The process is one the run started for this
    // (HARROWFEN_E2E_PROCESS), so it lives through the whole check.
    void focusAcrossRefreshes() {
        const auto pid = ProcessListModel::pidOf("p:" + qEnvironmentVariable("HARROWFEN_E2E_PROCESS").toStdString());
        if (!pid) return;
        once([this] {
            connect(&m_app.state().processes(), &ProcessMonitor::groupsChanged, this, [this] { ++m_refreshes; });
            m_app.mainWindow()->setRoute(Route::memory());
            m_app.mainWindow()->flush();
        });
        add([this, pid] {
            auto* memory = m_app.mainWindow()->findChild<ProcessesView*>(QStringLiteral("memory"));
            if (!memory) return false;
            memory->setFocused(ProcessListModel::processKey(*pid));
            memory->flush();
            return !memory->findChild<ProcessInspector*>(QStringLiteral("inspector"))->showsEmptyState();
        });
        // Each button in turn: focused (Show in Folder by the program's own Tab from
        // there on), then two refreshes later still focused.
        for (const char* name : {"reveal", "forceQuit", "quit"}) {
            add([this, name] {
                QWidget* button = inspectorButton(name);
                if (!button) {
                    report(QStringLiteral("inspectorButton"), QLatin1String(name) + QStringLiteral(" missing"));
                    return true;
                }
                if (QLatin1String(name) == QLatin1String("reveal")) {
                    // The window becomes active a little later under the X server.
                    if (QApplication::focusWidget() != button) {
                        m_app.mainWindow()->activateWindow();
                        button->setFocus(Qt::TabFocusReason);
                        return false;
                    }
                } else {
                    press(Qt::Key_Tab);
                }
                m_focused = QApplication::focusWidget();
                report(QStringLiteral("inspectorFocus"), QLatin1String(name) + QLatin1Char(' ') + describe(m_focused));
                m_refreshesAtFocus = m_refreshes;
                return true;
            });
            add([this] { return m_refreshes >= m_refreshesAtFocus + 2; });
            once([this, name] {
                const bool kept = m_focused && QApplication::focusWidget() == m_focused.data() &&
                                  m_focused->objectName() == QLatin1String(name);
                report(QStringLiteral("inspectorFocusAfterRefreshes"),
                       QLatin1String(name) + QLatin1Char(' ') +
                           (kept ? QStringLiteral("kept")
                                 : QStringLiteral("lost to ") + describe(QApplication::focusWidget())));
            });
        }
        shotStep(QStringLiteral("inspector-focus"));
        once([this] { press(Qt::Key_Space); });
        add([this] {
            QMessageBox* box = nullptr;
            for (QMessageBox* candidate : m_app.mainWindow()->findChildren<QMessageBox*>())
                if (candidate->isVisible()) box = candidate;
            if (!box) return m_app.state().scanning();
            report(QStringLiteral("spaceAfterRefreshes"), box->text());
            if (QAbstractButton* cancel = confirmationButton(box, QStringLiteral("Cancel"))) cancel->click();
            return true;
        });
        once([this] {
            if (m_app.state().scanning())
                report(QStringLiteral("spaceAfterRefreshes"), QStringLiteral("a scan started"));
        });
    }

    QWidget* inspectorButton(const char* name) const {
        auto* memory = m_app.mainWindow()->findChild<ProcessesView*>(QStringLiteral("memory"));
        auto* button = memory ? memory->findChild<QPushButton*>(QLatin1String(name)) : nullptr;
        return button && button->isVisible() ? button : nullptr;
    }

    static QString describe(const QWidget* widget) {
        if (!widget) return QStringLiteral("nothing");
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        return QLatin1String(widget->metaObject()->className()) + QLatin1Char('/') + widget->objectName() +
               (button ? QLatin1Char('/') + button->text() : QString());
    }

    // A key pressed and released on the widget with the keyboard focus.
    static void press(Qt::Key key) {
        QWidget* target = QApplication::focusWidget();
        if (!target) return;
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::sendEvent(target, &down);
        QApplication::sendEvent(target, &up);
    }

    void shotStep(const QString& name) {
        once([this, name] { shot(m_app.mainWindow(), name); });
    }

    void finish() {
        once([this] {
            report(QStringLiteral("quit"), QStringLiteral("menu"));
            m_app.quitAction()->trigger();
        });
    }

    HarrowfenApp& m_app;
    DrivePlan m_plan;
    QTimer m_timer;
    std::deque<Step> m_steps;
    int m_waited = 0;
    int m_done = 0;
    QString m_lastLook;
    int m_luminance = 0;
    int m_afterClose = 0;
    int m_refreshes = 0;  // the process monitor's refreshes seen
    int m_refreshesAtFocus = 0;
    QPointer<QWidget> m_focused;
};

}  // namespace

void startDrive(HarrowfenApp& app, const DrivePlan& plan) {
    if (plan.valid()) new Drive(app, plan);
}

}  // namespace harrowfen
