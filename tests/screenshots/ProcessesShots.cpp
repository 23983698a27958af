// Pictures of the Memory screen and its process inspector on the sample
// machine (demo mode's processes, with two protected root processes).
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "screenshots/Shots.h"
#include "views/DesktopFake.h"
#include "views/ProcessScreenFixture.h"
#include "views/kit/SearchField.h"
#include "views/memory/ProcessListModel.h"
#include "views/memory/ProcessesView.h"
#include "views/memory/QuitBar.h"

namespace harrowfen::shots {
namespace {

using testing::ProcessScreenFixture;

// The screen with its own store; a search field above it stands in for the
// window's toolbar.
class MemoryScreen : public QWidget {
public:
    // m_state is initialised from m_fixture, which is declared first and so is already
    // constructed; the store then gets the sample machine as seen by ProcessScreenFixture::me.
    MemoryScreen() : m_state(m_fixture.make()) {
        m_fixture.refresh(*m_state, testing::sampleSnapshot(ProcessScreenFixture::me));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_search = makeSearchField(ProcessesView::searchPrompt());
        auto* toolbar = new QHBoxLayout;
        toolbar->setContentsMargins(10, 8, 10, 8);
        toolbar->addStretch(1);
        toolbar->addWidget(m_search);
        column->addLayout(toolbar);
        // Desktop actions go to the recording fake.
        m_view = new ProcessesView(*m_state, nullptr, &m_desktop);
        column->addWidget(m_view, 1);
        // Every edit of the search field is passed on to the view; the view is the connection's
        // context, so the connection ends with the view.
        connect(m_search, &QLineEdit::textChanged, m_view, [this](const QString& text) { m_view->setSearch(text); });
        setAutoFillBackground(true);
    }

    ProcessesView& view() { return *m_view; }
    void search(const QString& text) { m_search->setText(text); }
    // The sample machine and `process` beside it.
    void add(ProcInfo process) {
        ProcessTable::Snapshot snapshot = testing::sampleSnapshot(ProcessScreenFixture::me);
        // The start time is 1000 plus the pid, so pid 2100 gets 3100.
        snapshot.startTimes[process.pid] = 1000u + static_cast<std::uint64_t>(process.pid);
        snapshot.processes.push_back(std::move(process));
        m_fixture.refresh(*m_state, std::move(snapshot));
        // The view is flushed so the added process has a row before focus looks it up.
        m_view->flush();
    }
    // Marks through the list's own checkboxes (the delegate's action).
    void mark(const std::string& key) {
        // A key with no row is ignored silently.
        const auto row = m_view->findChild<ProcessListModel*>(QStringLiteral("model"))->rowOf(key);
        if (!row) return;
        QListView* list = m_view->findChild<QListView*>(QStringLiteral("list"));
        const QRect rect = list->visualRect(m_view->findChild<ProcessListModel*>(QStringLiteral("model"))->index(*row));
        // The click lands 20 px right of the row's left edge, halfway down the row, where the
        // checkbox is pressed.
        const QPoint at =
            (m_view->findChild<ProcessListModel*>(QStringLiteral("model"))->isGroupRow(*row) ? rect.topLeft()
                                                                                             : rect.topLeft()) +
            QPoint(12 + 8, rect.height() / 2);
        // Press and release go straight to the list's viewport through sendEvent; the release has
        // no buttons held, as after a real click.
        QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &release);
        m_view->flush();
    }
    void focus(const std::string& key) {
        m_view->setFocused(key);
        // The flush brings the model up to date before rowOf is asked, so the focused row can then
        // be scrolled into view.
        m_view->flush();
        if (const auto row = m_view->findChild<ProcessListModel*>(QStringLiteral("model"))->rowOf(key))
            m_view->findChild<QListView*>(QStringLiteral("list"))
                ->scrollTo(m_view->findChild<ProcessListModel*>(QStringLiteral("model"))->index(*row));
    }

private:
    // Must stay declared before m_state, which the constructor builds from it.
    ProcessScreenFixture m_fixture;
    testing::RecordingDesktop m_desktop;
    std::unique_ptr<AppState> m_state;
    ProcessesView* m_view;
    QLineEdit* m_search;
};

// Group rows are addressed as "g:" followed by one of these keys.
const std::string chrome = "app:/Applications/Google Chrome.app";
const std::string xcode = "app:/Applications/Xcode.app";

// A group expanded, two processes marked, a process focused.
void marked(MemoryScreen& screen) {
    screen.view().setExpanded(xcode, true);
    screen.view().flush();
    screen.mark("p:702");
    screen.view().setExpanded(chrome, true);
    screen.view().flush();
    screen.mark("p:600");
    screen.focus("p:702");
}

// The prepare function returns a widget to picture, or nullptr for the whole screen; the view is
// flushed after it either way.
Shot shot(std::string name, QSize size, std::function<QWidget*(MemoryScreen&)> prepare) {
    return {std::move(name), size, [] { return std::make_unique<MemoryScreen>(); },
            [prepare = std::move(prepare)](QWidget& widget) {
                auto& screen = static_cast<MemoryScreen&>(widget);
                QWidget* subject = prepare(screen);
                screen.view().flush();
                return subject ? subject : &widget;
            }};
}

// Eight shots at each of the two sizes, sixteen in all, named with a -small or -large suffix.
ShotList processesShots() {
    ShotList list;
    for (const auto& [suffix, size] : {std::pair{"small", smallWindow}, std::pair{"large", largeWindow}}) {
        const std::string s = std::string("-") + suffix;
        list.push_back(shot("memory-marked" + s, size, [](MemoryScreen& screen) -> QWidget* {
            marked(screen);
            return nullptr;
        }));
        // The force-quit confirmation, and the quit one.
        for (const auto& [name, button] :
             {std::pair{"memory-confirm", "forceQuitButton"}, std::pair{"memory-quit-confirm", "quitButton"}}) {
            // Each confirmation shot marks the same processes, clicks its button on the quit bar
            // and pictures the view's confirmation.
            list.push_back(shot(name + s, size, [button = QString(button)](MemoryScreen& screen) -> QWidget* {
                marked(screen);
                screen.view().findChild<QuitBar*>(QStringLiteral("quitBar"))->findChild<QPushButton*>(button)->click();
                return screen.view().confirmation();
            }));
        }
        // A process of the user that calls itself a protected program on its
        // command line, its executable unreadable.
        list.push_back(shot("memory-self-named" + s, size, [](MemoryScreen& screen) -> QWidget* {
            // pid 2100 is the pid the shot focuses as "p:2100"; its path was taken from the
            // command line and its parent is 901.
            ProcInfo impostor =
                testing::process(2100, "pipewire", ProcessScreenFixture::me, 42'000'000, 0.3, "/usr/bin/pipewire");
            impostor.pathSource = PathSource::commandLine;
            impostor.ppid = 901;
            screen.add(std::move(impostor));
            screen.focus("p:2100");
            return nullptr;
        }));
        // The user's message bus after an update replaced its program file:
        // its path names another file now, so its name is unchecked.
        list.push_back(shot("memory-replaced" + s, size, [](MemoryScreen& screen) -> QWidget* {
            ProcInfo bus =
                testing::process(2110, "dbus-daemon", ProcessScreenFixture::me, 4'000'000, 0.0, "/usr/bin/dbus-daemon");
            // The path source says the executable was replaced.
            bus.pathSource = PathSource::executableReplaced;
            bus.ppid = 901;
            screen.add(std::move(bus));
            screen.focus("p:2110");
            return nullptr;
        }));
        list.push_back(shot("memory-group-inspector" + s, size, [](MemoryScreen& screen) -> QWidget* {
            screen.focus("g:" + chrome);
            return nullptr;
        }));
        list.push_back(shot("memory-protected" + s, size, [](MemoryScreen& screen) -> QWidget* {
            // This group is keyed by the name Xorg.
            screen.focus("g:name:Xorg");
            return nullptr;
        }));
        list.push_back(shot("memory-no-match" + s, size, [](MemoryScreen& screen) -> QWidget* {
            // The text goes through the search field, so it reaches the view through the
            // textChanged connection.
            screen.search("zzz");
            return nullptr;
        }));
    }
    return list;
}

// Registered at start-up; the list is built only when the program asks for it.
const bool registered = registerShots(processesShots);

}  // namespace
}  // namespace harrowfen::shots
