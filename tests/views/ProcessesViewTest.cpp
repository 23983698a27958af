// The Memory screen against a store whose process monitor reads fake
// snapshots and signals through a recording fake; one test quits a child
// process it started, through the real signaller.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <climits>
#include <csignal>
#include <cstdlib>

#include "platform/ProcFs.h"
#include "process/ProcessTable.h"
#include "support/ChildProcess.h"
#include "views/DesktopFake.h"
#include "views/ProcessScreenFixture.h"
#include "views/kit/Confirmation.h"
#include "views/kit/ElidedLabel.h"
#include "views/kit/FactRow.h"
#include "views/kit/Ring.h"
#include "views/kit/UsageBar.h"
#include "views/memory/MemorySummary.h"
#include "views/memory/ProcessInspector.h"
#include "views/memory/ProcessListModel.h"
#include "views/memory/ProcessRowDelegate.h"
#include "views/memory/ProcessTexts.h"
#include "views/memory/ProcessesView.h"
#include "views/memory/QuitBar.h"

namespace harrowfen {
namespace {

using testing::process;
using testing::ProcessScreenFixture;
using testing::snapshotOf;

constexpr std::uint32_t me = ProcessScreenFixture::me;
constexpr std::uint64_t MB = 1'000'000;
const std::string web = "app:/Applications/Web.app";

ProcInfo webProcess(std::int32_t pid, std::string name, std::uint32_t uid, std::uint64_t memory) {
    return process(pid, name, uid, memory, 1.0, "/Applications/Web.app/Contents/MacOS/" + name);
}

// Web: two of three quittable; node: one; Xorg: root only.
std::vector<ProcInfo> machine() {
    return {webProcess(100, "Web", me, 500 * MB), webProcess(101, "Web Helper", me, 300 * MB),
            webProcess(102, "Web Helper", 0, 100 * MB), process(412, "node", me, 200 * MB, 3.0),
            process(1204, "Xorg", 0, 150 * MB)};
}

struct Screen {
    ProcessScreenFixture fixture;
    std::unique_ptr<AppState> state = fixture.make();
    std::unique_ptr<ProcessesView> view;
    testing::RecordingDesktop desktop;

    explicit Screen(std::vector<ProcInfo> processes = machine()) { open(snapshotOf(std::move(processes))); }
    explicit Screen(ProcessTable::Snapshot snapshot) { open(std::move(snapshot)); }

    void open(ProcessTable::Snapshot snapshot) {
        EXPECT_TRUE(fixture.refresh(*state, std::move(snapshot)));
        view = std::make_unique<ProcessesView>(*state, nullptr, &desktop);
        view->resize(1000, 700);
        view->show();
        view->flush();
    }
    void refresh(ProcessTable::Snapshot snapshot) {
        ASSERT_TRUE(fixture.refresh(*state, std::move(snapshot)));
        view->flush();
    }
    ProcessListModel& model() { return *view->findChild<ProcessListModel*>(QStringLiteral("model")); }
    int row(const std::string& key) {
        const auto found = model().rowOf(key);
        EXPECT_TRUE(found) << key;
        return found.value_or(-1);
    }
    void press(const std::string& key, bool chevron = false) {
        const int r = row(key);
        const QRect rect = view->findChild<QListView*>(QStringLiteral("list"))->visualRect(model().index(r));
        const auto layout =
            model().isGroupRow(r) ? ProcessRowDelegate::groupLayout(rect) : ProcessRowDelegate::processLayout(rect);
        QTest::mouseClick(view->findChild<QListView*>(QStringLiteral("list"))->viewport(), Qt::LeftButton, {},
                          (chevron ? layout.chevron : layout.checkbox).center());
        view->flush();
    }
    std::vector<std::int32_t> marked() const {
        std::vector<std::int32_t> pids;
        for (const auto& [pid, start] : view->marked()) pids.push_back(pid);
        return pids;
    }
    QMessageBox* dialog() { return view->confirmation(); }
    void confirm() {
        QMessageBox* box = dialog();
        ASSERT_TRUE(box);
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::DestructiveRole) button->click();
        view->flush();
    }
    void cancel() {
        ASSERT_TRUE(dialog());
        confirmationButton(dialog(), "Cancel")->click();
        view->flush();
    }
    std::vector<std::int32_t> signalled(int signal) const {
        std::vector<std::int32_t> pids;
        for (const auto& sent : fixture.signaller->sent)
            if (sent.signal == signal) pids.push_back(sent.identity.pid);
        return pids;
    }
    std::string toast() const { return state->toast().value_or(""); }
};

TEST(ProcessesView, GroupCheckboxMarksEveryQuittablePidOfTheGroupAndOnlyThose) {
    Screen s;
    s.press("g:name:node");
    EXPECT_EQ(s.marked(), (std::vector<std::int32_t>{412}));

    s.press("g:" + web);
    EXPECT_EQ(s.marked(), (std::vector<std::int32_t>{100, 101, 412}));  // 102 is root's
    EXPECT_TRUE(s.model().checked(s.row("g:" + web)));

    // Partly marked shows off; turning it on marks all, off unmarks the group's only.
    s.view->setExpanded(web, true);
    s.view->flush();
    s.press("p:101");
    EXPECT_FALSE(s.model().checked(s.row("g:" + web)));
    EXPECT_FALSE(s.model().checked(s.row("p:101")));
    EXPECT_FALSE(s.model().flags(s.model().index(s.row("p:102"))) & Qt::ItemIsUserCheckable);
    s.press("g:" + web);
    EXPECT_EQ(s.marked(), (std::vector<std::int32_t>{100, 101, 412}));
    s.press("g:" + web);
    EXPECT_EQ(s.marked(), (std::vector<std::int32_t>{412}));

    // No quittable pid: disabled, nothing marked, the lock's tooltip.
    const int xorg = s.row("g:name:Xorg");
    EXPECT_TRUE(s.model().quittable(xorg).empty());
    s.press("g:name:Xorg");
    EXPECT_EQ(s.marked(), (std::vector<std::int32_t>{412}));
    EXPECT_EQ(ProcessRowDelegate::lockTooltip(), "System process — can't be quit");
}

TEST(ProcessesView, RowsShowSubtitlesAndTheChevronOnlyForSeveralProcesses) {
    Screen s;
    EXPECT_EQ(s.model().rowCount(), 3);  // groups only while collapsed
    s.press("g:name:node", /*chevron*/ true);
    EXPECT_TRUE(s.view->expanded().empty());  // one process: no chevron to press
    s.press("g:" + web, true);
    EXPECT_EQ(s.view->expanded(), std::set<std::string>{web});
    EXPECT_EQ(s.model().rowCount(), 6);
    EXPECT_EQ(s.model().key(1), "p:100");
    s.press("g:" + web, true);
    EXPECT_EQ(s.model().rowCount(), 3);
}

TEST(ProcessesView, QuitBarAndDialogTextsThenCancelKeepsTheMarks) {
    Screen s;
    EXPECT_TRUE(s.view->findChild<QuitBar*>(QStringLiteral("quitBar"))->isHidden());
    s.press("g:name:node");
    EXPECT_FALSE(s.view->findChild<QuitBar*>(QStringLiteral("quitBar"))->isHidden());
    EXPECT_EQ(s.view->findChild<QuitBar*>(QStringLiteral("quitBar"))
                  ->findChild<QLabel*>(QStringLiteral("summaryLabel"))
                  ->text(),
              "1 process selected · ~200 MB");
    EXPECT_EQ(s.view->findChild<QuitBar*>(QStringLiteral("quitBar"))
                  ->findChild<QPushButton*>(QStringLiteral("quitButton"))
                  ->text(),
              "Quit 1");

    s.view->findChild<QuitBar*>(QStringLiteral("quitBar"))
        ->findChild<QPushButton*>(QStringLiteral("quitButton"))
        ->click();
    ASSERT_TRUE(s.dialog());
    EXPECT_EQ(s.view->confirm(), std::optional<bool>(false));
    EXPECT_EQ(s.dialog()->text(), "Quit 1 processes?");
    EXPECT_EQ(s.dialog()->informativeText(),
              "Each process is sent a terminate signal. Programs that handle it close cleanly; others end at once, "
              "and unsaved work in them may be lost.");
    s.cancel();
    EXPECT_FALSE(s.view->confirm());
    EXPECT_EQ(s.marked(), (std::vector<std::int32_t>{412}));
    EXPECT_TRUE(s.fixture.signaller->sent.empty());

    s.press("g:" + web);
    EXPECT_EQ(s.view->findChild<QuitBar*>(QStringLiteral("quitBar"))
                  ->findChild<QLabel*>(QStringLiteral("summaryLabel"))
                  ->text(),
              "3 processes selected · ~1 GB");
    s.view->findChild<QuitBar*>(QStringLiteral("quitBar"))
        ->findChild<QPushButton*>(QStringLiteral("forceQuitButton"))
        ->click();
    ASSERT_TRUE(s.dialog());
    EXPECT_EQ(s.dialog()->text(), "Force quit 3 processes?");
    EXPECT_EQ(s.dialog()->informativeText(), "Force quitting kills immediately — unsaved work in these apps is lost.");
    s.confirm();
    EXPECT_EQ(s.signalled(SIGKILL), (std::vector<std::int32_t>{100, 101, 412}));
    EXPECT_EQ(s.fixture.signaller->sent[0].identity.startTime, 1100u);
    EXPECT_EQ(s.toast(), "Quit 3 processes.");
    EXPECT_TRUE(s.view->marked().empty());
    EXPECT_FALSE(s.view->confirm());
    EXPECT_TRUE(s.view->findChild<QuitBar*>(QStringLiteral("quitBar"))->isHidden());
    EXPECT_EQ(s.fixture.base.time->onceDelays, std::vector<double>{1.5});  // the monitor looks again soon
}

TEST(ProcessesView, AMarkedPidReusedByAnotherProcessIsNotSignalledAndCountsAsFailed) {
    Screen s;
    s.press("g:name:node");
    s.press("g:" + web);  // 100, 101
    // pid 101 ends and another program gets it before the user confirms.
    auto snapshot = snapshotOf(machine());
    snapshot.startTimes[101] = 99'999;
    s.refresh(snapshot);
    EXPECT_EQ(s.view->findChild<QuitBar*>(QStringLiteral("quitBar"))
                  ->findChild<QPushButton*>(QStringLiteral("quitButton"))
                  ->text(),
              "Quit 3");
    s.view->findChild<QuitBar*>(QStringLiteral("quitBar"))
        ->findChild<QPushButton*>(QStringLiteral("quitButton"))
        ->click();
    s.confirm();
    EXPECT_EQ(s.signalled(SIGTERM), (std::vector<std::int32_t>{100, 412}));
    EXPECT_EQ(s.toast(), "Quit 2 processes, 1 couldn't be quit.");
}

TEST(ProcessesView, ToastCountsRefusedSignals) {
    Screen s;
    s.fixture.signaller->delivered = false;
    s.press("g:name:node");
    s.press("g:" + web);
    s.view->findChild<QuitBar*>(QStringLiteral("quitBar"))
        ->findChild<QPushButton*>(QStringLiteral("quitButton"))
        ->click();
    s.confirm();
    EXPECT_EQ(s.toast(), "Quit 0 processes, 3 couldn't be quit.");
    EXPECT_TRUE(s.view->marked().empty());
}

TEST(ProcessesView, RefreshFilterAndSwitchKeepMarksExpansionFocusAndScroll) {
    std::vector<ProcInfo> processes = machine();
    for (int i = 0; i < 60; ++i) processes.push_back(process(2000 + i, "worker", me, (80 - i) * MB));
    Screen s(processes);
    QAbstractItemModelTester tester(&s.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&s.model(), &QAbstractItemModel::modelReset);

    s.view->setExpanded("name:worker", true);
    s.view->setExpanded(web, true);
    s.view->flush();
    s.press("p:2030");
    s.view->setFocused("p:2030");
    QScrollBar* scroll = s.view->findChild<QListView*>(QStringLiteral("list"))->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 200);
    scroll->setValue(200);

    // The next snapshot: a worker gone, one new, node now the heaviest group.
    processes.erase(processes.begin() + 5 + 59);
    processes.push_back(process(3000, "worker", me, MB));
    processes[3].memory = 9'000 * MB;
    s.refresh(snapshotOf(processes));

    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(s.model().key(0), "g:name:node");
    EXPECT_EQ(s.marked(), (std::vector<std::int32_t>{2030}));
    EXPECT_EQ(s.view->expanded(), (std::set<std::string>{"name:worker", web}));
    EXPECT_EQ(s.view->focused(), std::optional<std::string>("p:2030"));
    EXPECT_EQ(s.view->findChild<QListView*>(QStringLiteral("list"))->currentIndex().row(), s.row("p:2030"));
    EXPECT_EQ(scroll->value(), 200);
    EXPECT_TRUE(s.model().rowOf("p:3000"));
    EXPECT_FALSE(s.model().rowOf("p:2059"));

    // A filter that hides the focused row keeps the focus; clearing it selects the row again.
    s.view->setSearch("zzz");
    s.view->flush();
    EXPECT_EQ(s.model().rowCount(), 0);
    EXPECT_EQ(s.view->focused(), std::optional<std::string>("p:2030"));
    EXPECT_FALSE(s.view->findChild<ProcessInspector*>(QStringLiteral("inspector"))
                     ->showsEmptyState());  // the inspector reads the whole monitor
    EXPECT_EQ(s.view->findChild<QuitBar*>(QStringLiteral("quitBar"))
                  ->findChild<QPushButton*>(QStringLiteral("quitButton"))
                  ->text(),
              "Quit 1");  // a hidden mark still counts
    s.view->setSearch("");
    s.view->setOnlyMine(true);
    s.view->flush();
    EXPECT_FALSE(s.model().rowOf("g:name:Xorg"));
    EXPECT_FALSE(s.model().rowOf("p:102"));
    EXPECT_EQ(s.view->findChild<QListView*>(QStringLiteral("list"))->currentIndex().row(), s.row("p:2030"));
    EXPECT_EQ(s.marked(), (std::vector<std::int32_t>{2030}));
    EXPECT_EQ(resets.count(), 0);
}

// The list re-sorts at every refresh. A press and its click act on the row
// that was under the pointer at the press: a refresh that comes in between
// does not move the rows under the held pointer, and applies at the release.
TEST(ProcessesView, APressAndItsClickActOnTheRowUnderThePointerAtThePress) {
    // node grows past Web: the next refresh puts it first.
    std::vector<ProcInfo> later = machine();
    later[3].memory = 2000 * MB;
    struct Case {
        const char* about;
        bool onCheckbox;
        bool alreadyFocused;  // Qt selects on the release when the pressed row was selected
    };
    for (const Case& c : {Case{"a press on the row", false, false}, Case{"a press on the focused row", false, true},
                          Case{"a click on the row's checkbox", true, false}}) {
        SCOPED_TRACE(c.about);
        Screen s;
        auto* list = s.view->findChild<QListView*>(QStringLiteral("list"));
        const std::string node = "g:name:node";
        if (c.alreadyFocused) s.view->setFocused(node);
        s.view->flush();
        ASSERT_EQ(s.row(node), 1);
        const QRect rect = list->visualRect(s.model().index(1));
        const QPoint at = c.onCheckbox ? ProcessRowDelegate::groupLayout(rect).checkbox.center()
                                       : QPoint(rect.left() + rect.width() / 2, rect.center().y());

        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
        s.refresh(snapshotOf(later));
        EXPECT_EQ(s.row(node), 1) << "the rows stay still under the held pointer";
        EXPECT_EQ(s.model().key(list->indexAt(at).row()), node);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        s.view->flush();

        EXPECT_EQ(s.row(node), 0) << "the refresh applies at the release";
        if (c.onCheckbox) {
            EXPECT_EQ(s.marked(), (std::vector<std::int32_t>{412}));
            EXPECT_EQ(s.view->focused(), std::nullopt) << "a checkbox click never moves the focus";
        } else {
            EXPECT_TRUE(s.marked().empty());
            EXPECT_EQ(s.view->focused(), std::optional<std::string>(node));
            const QModelIndexList selected = list->selectionModel()->selectedIndexes();
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(s.model().key(selected.first().row()), node);
        }
    }
}

// Without a pressed button, a refresh re-sorts at once; a release the list
// never saw ends the hold at the next hover.
TEST(ProcessesView, RowsFollowTheMonitorWhenNoButtonIsHeld) {
    std::vector<ProcInfo> later = machine();
    later[3].memory = 2000 * MB;
    Screen s;
    s.refresh(snapshotOf(later));
    EXPECT_EQ(s.row("g:name:node"), 0);

    Screen lost;
    auto* lostList = lost.view->findChild<QListView*>(QStringLiteral("list"));
    const QPoint at = lostList->visualRect(lost.model().index(2)).center();
    QTest::mousePress(lostList->viewport(), Qt::LeftButton, {}, at);
    lost.refresh(snapshotOf(later));
    EXPECT_EQ(lost.row("g:name:node"), 1);
    QMouseEvent hover(QEvent::MouseMove, QPointF(at), lostList->viewport()->mapToGlobal(QPointF(at)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(lostList->viewport(), &hover);
    lost.view->flush();
    EXPECT_EQ(lost.row("g:name:node"), 0);
}

TEST(ProcessesView, SummaryWithATotalOfZero) {
    Screen s;
    ASSERT_TRUE(s.fixture.refresh(*s.state, snapshotOf(machine()), MemStats{}));
    s.view->flush();
    MemorySummary* summary = s.view->findChild<MemorySummary*>(QStringLiteral("summary"));
    EXPECT_EQ(summary->findChild<QLabel*>(QStringLiteral("percentLabel"))->text(), "0%");
    EXPECT_EQ(summary->findChild<Ring*>(QStringLiteral("ring"))->fraction(), 0.0);
    EXPECT_EQ(summary->findChild<QLabel*>(QStringLiteral("usedLabel"))->text(), "Zero KB used of Zero KB");
    ASSERT_EQ(summary->findChild<UsageBar*>(QStringLiteral("bar"))->segments().size(), 4u);
    for (const Segment& segment : summary->findChild<UsageBar*>(QStringLiteral("bar"))->segments())
        EXPECT_EQ(drawableFraction(segment.fraction), 0.0);
    EXPECT_EQ(summary->legendEntries().size(), 5u);
    EXPECT_EQ(summary->legendEntries()[4]->toolTip(),
              "Memory written to disk — high swap = too little RAM for your workload");
}

TEST(ProcessInspector, FocusResolution) {
    Screen s;
    const ProcessMonitor& monitor = s.state->processes();
    struct Case {
        std::optional<std::string> focused;
        std::optional<std::int32_t> pid;  // the process shown; none: the empty state
        bool group;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, false},   {"g:" + web, 100, true},        {"g:name:node", 412, true},
        {"g:Web", std::nullopt, false},        {"p:101", 101, false},          {"p:+101", 101, false},
        {"p:4x", std::nullopt, false},         {"p:", std::nullopt, false},    {"p:9999", std::nullopt, false},
        {"p:4294967397", std::nullopt, false}, {"x:101", std::nullopt, false}, {"101", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focused.value_or("none"));
        const auto inspected = ProcessFocus::resolve(c.focused, *monitor.published(), monitor);
        ASSERT_EQ(inspected.has_value(), c.pid.has_value());
        if (!inspected) continue;
        EXPECT_EQ(inspected->process.pid, *c.pid);
        EXPECT_EQ(inspected->group.has_value(), c.group);
    }
}

// The inspector explains the focused row. A row the filter hides keeps its
// focus (and its inspector) while its processes run; a row that leaves the
// filtered list because what it showed ended takes the focus and the
// inspector with it, though the group lives on in processes the filter
// hides; and a focus whose processes all ended is dropped, so that a later
// process under the same pid or name does not take it.
TEST(ProcessesView, TheInspectorClearsWhenItsRowIsGoneFromTheList) {
    Screen s;
    auto* inspector = s.view->findChild<ProcessInspector*>(QStringLiteral("inspector"));
    // Only the user's processes named "Helper": of the Web group, 101 alone.
    s.view->setOnlyMine(true);
    s.view->setSearch("Helper");
    s.view->flush();
    ASSERT_EQ(s.model().rowCount(), 1);
    ASSERT_EQ(s.model().key(0), "g:" + web);
    s.view->setFocused("g:" + web);
    s.view->flush();
    ASSERT_FALSE(inspector->showsEmptyState());

    // A refresh that keeps 101: nothing changes.
    std::vector<ProcInfo> processes = machine();
    s.refresh(snapshotOf(processes));
    EXPECT_EQ(s.view->focused(), std::optional<std::string>("g:" + web));
    EXPECT_FALSE(inspector->showsEmptyState());

    // 101 quit: the list is empty, the group lives on in 100 and root's 102.
    processes.erase(processes.begin() + 1);
    s.refresh(snapshotOf(processes));
    EXPECT_EQ(s.model().rowCount(), 0);
    EXPECT_EQ(s.view->focused(), std::nullopt);
    EXPECT_TRUE(inspector->showsEmptyState());
    // It stays clear: the group is listed again, not focused.
    s.view->setSearch("");
    s.view->flush();
    EXPECT_TRUE(s.model().rowOf("g:" + web));
    EXPECT_TRUE(inspector->showsEmptyState());

    // A row the search hides keeps its focus across refreshes while it runs;
    // once its process has ended, a new process under its pid is not focused.
    s.view->setOnlyMine(false);
    s.view->setFocused("p:412");
    s.view->setSearch("zzz");
    s.view->flush();
    s.refresh(snapshotOf(processes));
    EXPECT_EQ(s.view->focused(), std::optional<std::string>("p:412"));
    EXPECT_FALSE(inspector->showsEmptyState());
    std::vector<ProcInfo> ended = processes;
    ended.erase(ended.begin() + 2);  // node
    s.refresh(snapshotOf(ended));
    EXPECT_TRUE(inspector->showsEmptyState());
    ended.push_back(process(412, "other", me, MB, 0.0));
    s.refresh(snapshotOf(ended));
    EXPECT_EQ(s.view->focused(), std::nullopt);
    EXPECT_TRUE(inspector->showsEmptyState());
}

QString labelText(QWidget* inspector, const char* name) {
    if (auto* label = inspector->findChild<QLabel*>(name)) return label->text();
    if (auto* elided = inspector->findChild<ElidedLabel*>(name)) return elided->text();
    if (auto* fact = inspector->findChild<WrappingText*>(name)) return fact->toPlainText();
    return QString("<none>");
}

TEST(ProcessInspector, GroupFiguresAndQuitMarkTheWholeGroupReplacingMarks) {
    Screen s;
    s.press("g:name:node");
    s.view->setSearch("Helper");  // the row shows two helpers; the inspector the whole group
    s.view->setFocused("g:" + web);
    s.view->flush();
    ProcessInspector* inspector = s.view->findChild<ProcessInspector*>(QStringLiteral("inspector"));
    EXPECT_EQ(labelText(inspector, "title"), "Web");
    EXPECT_EQ(labelText(inspector, "subtitle"), "3 processes");
    EXPECT_EQ(labelText(inspector, "memoryFigure"), "900 MB");
    EXPECT_EQ(labelText(inspector, "cpu"), "3.0% CPU");
    EXPECT_EQ(labelText(inspector, "meta:User"), "you");
    EXPECT_EQ(labelText(inspector, "meta:Parent PID"), "1");
    EXPECT_EQ(labelText(inspector, "meta:Running for"), "2h 30m");

    // One name for the one action, on both inspectors and in the row menu.
    EXPECT_EQ(inspector->findChild<QPushButton*>("reveal")->text(), "Show in Folder");
    inspector->findChild<QPushButton*>("reveal")->click();
    EXPECT_EQ(s.desktop.revealed, std::vector<std::string>{"/Applications/Web.app"});  // the bundle, not the executable
    EXPECT_FALSE(s.state->toast());
    // A desktop where nothing shows the file: the toast says so.
    s.desktop.showsNothing = true;
    inspector->findChild<QPushButton*>("reveal")->click();
    ASSERT_TRUE(s.state->toast());
    EXPECT_EQ(*s.state->toast(),
              "No file manager could show /Applications/Web.app: none answered, and no program could open its "
              "folder.");
    s.state->setToast(std::nullopt);

    inspector->findChild<QPushButton*>("quit")->click();
    s.view->flush();
    EXPECT_EQ(s.marked(), (std::vector<std::int32_t>{100, 101}));
    ASSERT_TRUE(s.dialog());
    EXPECT_EQ(s.dialog()->text(), "Quit 2 processes?");
    s.cancel();
    EXPECT_EQ(s.marked(), (std::vector<std::int32_t>{100, 101}));

    s.view->setFocused("p:412");
    s.view->flush();
    EXPECT_EQ(labelText(s.view->findChild<ProcessInspector*>(QStringLiteral("inspector")), "subtitle"), "PID 412");
    s.view->findChild<ProcessInspector*>(QStringLiteral("inspector"))->findChild<QPushButton*>("forceQuit")->click();
    s.view->flush();
    EXPECT_EQ(s.marked(), (std::vector<std::int32_t>{412}));
    EXPECT_EQ(s.dialog()->text(), "Force quit 1 processes?");
}

TEST(ProcessInspector, ProtectedProcessShowsTheLockAndNoButtons) {
    Screen s;
    s.view->setFocused("g:name:Xorg");
    s.view->flush();
    ProcessInspector* inspector = s.view->findChild<ProcessInspector*>(QStringLiteral("inspector"));
    EXPECT_EQ(labelText(inspector, "protected"), "Protected system process");
    EXPECT_EQ(labelText(inspector, "meta:User"), "root (system)");
    EXPECT_FALSE(inspector->findChild<QPushButton*>("quit"));
    EXPECT_FALSE(inspector->findChild<QPushButton*>("reveal"));

    s.view->setFocused("p:777");  // gone: the empty state, focus unchanged
    s.view->flush();
    EXPECT_TRUE(s.view->findChild<ProcessInspector*>(QStringLiteral("inspector"))->showsEmptyState());
    EXPECT_EQ(labelText(s.view->findChild<ProcessInspector*>(QStringLiteral("inspector")), "emptyTitle"),
              "Select a process");
    EXPECT_EQ(s.view->focused(), std::optional<std::string>("p:777"));
}

// A process of the user whose executable can't be read and that calls itself
// after a protected program: its path is shown as its own word, it offers no
// "Show in Folder" of a file it may not run, and it can be quit.
TEST(ProcessInspector, APathFromTheCommandLineIsShownAsSuchAndProtectsNothing) {
    ProcInfo impostor = process(2100, "pipewire", ProcessScreenFixture::me, 40'000'000, 0, "/usr/bin/pipewire");
    impostor.pathSource = PathSource::commandLine;
    Screen s({impostor});
    s.view->setFocused("p:2100");
    s.view->flush();
    ProcessInspector* inspector = s.view->findChild<ProcessInspector*>(QStringLiteral("inspector"));
    EXPECT_EQ(labelText(inspector, "meta:Executable"), "/usr/bin/pipewire (from its command line)");
    QStringList sections;
    for (auto* body : inspector->findChildren<WrappingText*>(QStringLiteral("bodyLabel")))
        sections << body->toPlainText();
    ASSERT_FALSE(sections.isEmpty());
    EXPECT_EQ(sections.front(),
              "A process that calls itself /usr/bin/pipewire on its command line — its program file can't be read, "
              "so the name is unchecked.");
    EXPECT_EQ(labelText(inspector, "protected"), "<none>");
    EXPECT_TRUE(inspector->findChild<QPushButton*>("quit"));
    EXPECT_FALSE(inspector->findChild<QPushButton*>("reveal"));
}

// The inspector follows each refresh in place: the focused button keeps the
// keyboard focus (the next Space presses it again, not the toolbar's scan)
// and Tab still goes from button to button. When the buttons go (the process
// ended) the focus goes back to the list.
TEST(ProcessInspector, TheFocusedButtonKeepsTheFocusAcrossRefreshes) {
    Screen s;
    QApplication::setActiveWindow(s.view.get());
    s.view->setFocused("p:412");
    s.view->flush();
    auto* inspector = s.view->findChild<ProcessInspector*>(QStringLiteral("inspector"));
    std::vector<ProcInfo> processes = machine();
    for (const char* name : {"reveal", "forceQuit", "quit"}) {
        SCOPED_TRACE(name);
        QPointer<QPushButton> button = inspector->findChild<QPushButton*>(QLatin1String(name));
        ASSERT_TRUE(button);
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        processes[3].cpu += 1.5;
        processes[3].memory += MB;
        s.refresh(snapshotOf(processes));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(button) << "the button was made anew";
        EXPECT_EQ(QApplication::focusWidget(), button.data());
        EXPECT_EQ(labelText(inspector, "cpu"), ProcessTexts::cpuWithUnit(processes[3].cpu));
    }
    std::vector<QWidget*> order;
    for (const char* name : {"reveal", "forceQuit", "quit"})
        order.push_back(inspector->findChild<QPushButton*>(QLatin1String(name)));
    order.front()->setFocus(Qt::TabFocusReason);
    for (std::size_t i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << i;
    }

    processes.erase(processes.begin() + 3);  // node ends
    s.refresh(snapshotOf(processes));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(inspector->showsEmptyState());
    EXPECT_EQ(QApplication::focusWidget(), s.view->findChild<QListView*>(QStringLiteral("list")));
}

// The list and the inspector read one snapshot: while the rows wait for a
// held pointer's release, the inspector keeps explaining what the rows show.
TEST(ProcessesView, UnderAHeldPointerTheInspectorShowsTheSnapshotOfTheRows) {
    Screen s;
    auto* list = s.view->findChild<QListView*>(QStringLiteral("list"));
    auto* inspector = s.view->findChild<ProcessInspector*>(QStringLiteral("inspector"));
    s.view->setFocused("g:name:node");
    s.view->flush();
    ASSERT_EQ(labelText(inspector, "memoryFigure"), "200 MB");
    std::vector<ProcInfo> later = machine();
    later[3].memory = 2000 * MB;
    later[3].cpu = 9.0;

    const QPoint at = list->visualRect(s.model().index(s.row("g:name:node"))).center();
    QTest::mousePress(list->viewport(), Qt::LeftButton, {}, at);
    s.refresh(snapshotOf(later));
    EXPECT_EQ(s.model().groupOf(s.row("g:name:node")).memory, 200 * MB) << "the rows wait";
    EXPECT_EQ(labelText(inspector, "memoryFigure"), "200 MB");
    EXPECT_EQ(labelText(inspector, "cpu"), "3.0% CPU");

    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    s.view->flush();
    EXPECT_EQ(s.view->focused(), std::optional<std::string>("g:name:node"));
    EXPECT_EQ(s.model().groupOf(s.row("g:name:node")).memory, 2000 * MB);
    EXPECT_EQ(labelText(inspector, "memoryFigure"), "2 GB");
    EXPECT_EQ(labelText(inspector, "cpu"), "9.0% CPU");
}

// A refresh reports the rows whose figures changed, and no others.
TEST(ProcessListModel, ARefreshReportsOnlyTheRowsThatChanged) {
    Screen s;
    s.view->setExpanded(web, true);
    s.view->flush();
    QAbstractItemModelTester tester(&s.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(&s.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy moved(&s.model(), &QAbstractItemModel::layoutChanged);
    const auto reportedKeys = [&] {
        std::set<std::string> keys;
        for (const QList<QVariant>& signal : changed) {
            const auto from = signal[0].value<QModelIndex>(), to = signal[1].value<QModelIndex>();
            for (int row = from.row(); row <= to.row(); ++row) keys.insert(std::string(s.model().key(row)));
        }
        changed.clear();
        return keys;
    };
    std::vector<ProcInfo> processes = machine();
    s.refresh(snapshotOf(processes));
    EXPECT_EQ(reportedKeys(), std::set<std::string>{}) << "the same snapshot again";

    processes[1].cpu = 7.0;  // a helper of Web: its row and its group's CPU
    s.refresh(snapshotOf(processes));
    EXPECT_EQ(reportedKeys(), (std::set<std::string>{"g:" + web, "p:101"}));

    processes[4].memory += MB;  // Xorg, the last group: its figures only
    s.refresh(snapshotOf(processes));
    EXPECT_EQ(reportedKeys(), std::set<std::string>{"g:name:Xorg"});

    s.press("p:100");  // a mark: the box of the process (its group's stays off: 101 is not marked)
    EXPECT_EQ(reportedKeys(), std::set<std::string>{"p:100"});
    s.press("g:" + web);  // the group's and its other quittable process's
    EXPECT_EQ(reportedKeys(), (std::set<std::string>{"g:" + web, "p:101"}));
    EXPECT_EQ(moved.count(), 0);
}

// The snapshot the real machine gives of one child of this test, and nothing
// else: no other process can be marked, let alone signalled.
ProcessTable::Snapshot snapshotOfChild(pid_t child) {
    platform::SystemContext context;
    context.uid = static_cast<std::uint32_t>(::geteuid());
    context.pid = static_cast<std::int32_t>(::getpid());
    ProcessTable::Snapshot all = ProcessTable::take(context);
    ProcessTable::Snapshot one;
    for (ProcInfo& p : all.processes)
        if (p.pid == child) one.processes.push_back(std::move(p));
    if (one.processes.empty()) return one;
    one.startTimes[child] = all.startTimes.at(child);
    one.programs[child] = all.programs.at(child);
    return one;
}

// A store on this machine's process signals, whose monitor's uid and pid are
// this test's.
struct RealQuits {
    ProcessScreenFixture fixture;
    std::unique_ptr<AppState> state;
    std::unique_ptr<ProcessesView> view;

    RealQuits() {
        auto deps = fixture.dependencies();
        deps.monitor.uid = static_cast<std::uint32_t>(::geteuid());
        deps.monitor.ownPid = static_cast<std::int32_t>(::getpid());
        deps.monitor.signaller = std::make_shared<PidfdSignaller>();
        state = std::make_unique<AppState>(deps);
    }
    bool show(ProcessTable::Snapshot snapshot) {
        if (!fixture.refresh(*state, std::move(snapshot))) return false;
        view = std::make_unique<ProcessesView>(*state);
        view->resize(900, 600);
        view->show();
        view->flush();
        return true;
    }
    // Marks the group with its checkbox, as the user does.
    bool mark(const std::string& group) {
        auto* model = view->findChild<ProcessListModel*>(QStringLiteral("model"));
        auto* list = view->findChild<QListView*>(QStringLiteral("list"));
        const auto row = model->rowOf(group);
        if (!row) return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          ProcessRowDelegate::groupLayout(list->visualRect(model->index(*row))).checkbox.center());
        view->flush();
        return true;
    }
    // The quit bar's Quit, confirmed.
    bool quit() {
        view->findChild<QuitBar*>(QStringLiteral("quitBar"))
            ->findChild<QPushButton*>(QStringLiteral("quitButton"))
            ->click();
        QMessageBox* box = view->confirmation();
        if (!box) return false;
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::DestructiveRole) button->click();
        return true;
    }
};

TEST(ProcessesView, QuitsAChildTheTestStartedThroughTheRealSignaller) {
    testing::SleepingChild child;
    ASSERT_GT(child.pid(), 1);
    RealQuits quits;
    ASSERT_TRUE(quits.show(snapshotOfChild(child.pid())));
    ASSERT_TRUE(quits.mark("g:name:sleep"));
    ASSERT_TRUE(quits.quit());

    const int status = child.reap();
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    EXPECT_EQ(quits.state->toast(), std::optional<std::string>("Quit 1 process."));
}

// The user marks a shell; before the Quit is confirmed, the shell executes
// another program (here sleep; it could be the message bus). The quit is for
// the shell the user chose: the process is held back and counted as not quit,
// whether a refresh came in between or not (then the check on the process
// itself, just before the signal, finds it).
TEST(ProcessesView, HoldsBackAMarkedChildThatExecutedAnotherProgramSince) {
    char shell[PATH_MAX], sleep[PATH_MAX];
    ASSERT_NE(::realpath("/bin/sh", shell), nullptr);
    ASSERT_NE(::realpath("/bin/sleep", sleep), nullptr);
    for (const bool refreshed : {false, true}) {
        SCOPED_TRACE(refreshed ? "a refresh before the Quit" : "no refresh before the Quit");
        testing::ExecutingChild child(shell, "read line; exec \"$0\" 300", sleep);
        ASSERT_TRUE(child.waitUntilRunning(shell));
        RealQuits quits;
        ASSERT_TRUE(quits.show(snapshotOfChild(child.pid())));
        ASSERT_TRUE(quits.mark("g:name:" + std::string(ProcessTable::lastPathComponent(shell))));

        ASSERT_TRUE(child.sendLine());
        ASSERT_TRUE(child.waitUntilRunning(sleep));
        if (refreshed) {
            ASSERT_TRUE(quits.fixture.refresh(*quits.state, snapshotOfChild(child.pid())));
        }
        ASSERT_TRUE(quits.quit());
        EXPECT_EQ(quits.state->toast(), std::optional<std::string>("Quit 0 processes, 1 couldn't be quit."));
        EXPECT_TRUE(child.running());
    }
}

}  // namespace
}  // namespace harrowfen
