#include "e2e/Driver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <deque>
#include <functional>
#include <memory>

#include "app/HarrowfenApp.h"
#include "model/Util.h"
#include "state/AppState.h"
#include "views/disk/CleanBar.h"
#include "views/disk/OverviewView.h"
#include "views/kit/Confirmation.h"
#include "views/kit/Text.h"
#include "views/window/MainView.h"
#include "views/window/MenuBarView.h"
#include "views/window/Sidebar.h"
#include "views/window/SidebarModel.h"

namespace harrowfen {

namespace {

constexpr int stepMs = 300;
constexpr int pollMs = 100;
constexpr int patienceMs = 30000;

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
        once([this] {
            const QSystemTrayIcon* tray = m_app.tray();
            report(QStringLiteral("trayAvailable"),
                   QSystemTrayIcon::isSystemTrayAvailable() ? QStringLiteral("yes") : QStringLiteral("no"));
            report(QStringLiteral("trayVisible"),
                   tray && tray->isVisible() ? QStringLiteral("yes") : QStringLiteral("no"));
            report(QStringLiteral("trayToolTip"), tray ? tray->toolTip() : QString());
            report(QStringLiteral("available"), qText(Fmt::bytes(m_app.state().disk().available)));
        });
        finish();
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
            if (overview) overview->cleanBar()->cleanButton()->click();
        });
        add([this] {
            auto* box = m_app.mainWindow()->findChild<QMessageBox*>();
            if (!box || !box->isVisible()) return false;
            shot(box, QStringLiteral("clean-dialog"));
            if (QAbstractButton* trash = confirmationButton(box, QStringLiteral("Move to Trash"))) trash->click();
            return true;
        });
        add([this] { return m_app.state().toast().has_value(); });
        once([this] {
            m_app.mainWindow()->flush();
            shot(m_app.mainWindow(), QStringLiteral("clean-toast"));
            report(QStringLiteral("toast"), qText(*m_app.state().toast()));
        });
        finish();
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
};

}  // namespace

void startDrive(HarrowfenApp& app, const DrivePlan& plan) {
    if (plan.valid()) new Drive(app, plan);
}

}  // namespace harrowfen
