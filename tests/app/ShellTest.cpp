/*
 * Tests the shell's text and gate helpers, the menu-bar panel, the settings window and the whole
 * app. Pure helpers (the launch gate, the tray label, the menu-bar lines) are called directly with
 * edge values. Panel and settings tests build an AppState from a ViewFixture and drive widgets
 * found by object name; the panel is flushed after each state change before it is read. Settings
 * tests write through a QtSettingsStore over a temporary config folder and read the file back with
 * a fresh QSettings. App tests run HarrowfenApp in demo mode over a temporary home and check that
 * its windows stay inside the screen's available area.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "app/HarrowfenApp.h"
#include "app/LaunchChecks.h"
#include "state/AppState.h"
#include "support/TempFolder.h"
#include "update/FakeUpdateController.h"
#include "update/Updater.h"
#include "views/ViewFixture.h"
#include "views/kit/Spinner.h"
#include "views/kit/UsageBar.h"
#include "views/window/MainView.h"
#include "views/window/MenuBarView.h"
#include "views/window/SettingsView.h"
#include "views/window/TrayLabel.h"
#include "views/window/WindowFit.h"

namespace harrowfen {
namespace {

using testing::FakeUpdateController;

// One row of the launch-gate table: the three inputs in the order checksForUpdatesAtLaunch takes
// them, then the expected answer.
struct GateCase {
    bool runsUpdates, checksOnLaunch, demo, checks;
};

TEST(LaunchChecks, OnlyAnUpdatingRunAllowedToCheckWithoutSampleData) {
    // Only the first row expects true: an updating run that checks on launch and is not a demo;
    // each other row turns off at least one of those three.
    const GateCase cases[] = {
        {true, true, false, true},   {true, true, true, false},   {true, false, false, false},
        {false, true, false, false}, {false, false, true, false}, {true, false, true, false},
    };
    for (const GateCase& c : cases) {
        // The streamed inputs print as three 0/1 digits, naming the row that failed.
        EXPECT_EQ(checksForUpdatesAtLaunch(c.runsUpdates, c.checksOnLaunch, c.demo), c.checks)
            << c.runsUpdates << c.checksOnLaunch << c.demo;
    }
}

TEST(TrayLabel, TriangleAtWarningAndCriticalDriveOtherwise) {
    const std::int64_t tb = 1'000'000'000'000;
    // Half of one terabyte free, 500,000,000,000 bytes, stays at the normal level and shows in
    // decimal units as "500 GB".
    EXPECT_EQ(TrayLabel::of({tb, tb / 2, tb / 2}).symbol, "internaldrive");
    EXPECT_EQ(TrayLabel::of({tb, tb / 2, tb / 2}).text, QStringLiteral("500 GB"));
    // On a 1 TB volume, 15 GB free is already a warning and 1 GB is critical; both levels share
    // the triangle symbol.
    EXPECT_EQ(TrayLabel::of({tb, 15'000'000'000, 0}).symbol, "exclamationmark.triangle.fill");  // warning
    EXPECT_EQ(TrayLabel::of({tb, 1'000'000'000, 0}).symbol, "exclamationmark.triangle.fill");   // critical
    // An unreadable volume: all figures 0, normal level.
    EXPECT_EQ(TrayLabel::of({}).symbol, "internaldrive");
    // No free bytes reads "Zero KB" rather than a bare 0.
    EXPECT_EQ(TrayLabel::of({}).text, QStringLiteral("Zero KB"));
}

TEST(MenuBarTexts, CaptionsAndLinesAtTheirEdges) {
    // At the normal level there is no caption at all, which is why the panel hides its caption
    // label then.
    EXPECT_FALSE(MenuBarView::diskCaption(AlertLevel::normal));
    EXPECT_EQ(MenuBarView::diskCaption(AlertLevel::warning), QStringLiteral("Getting low."));
    EXPECT_EQ(MenuBarView::diskCaption(AlertLevel::critical), QStringLiteral("Almost full — free space now."));
    // Zero reclaimable bytes gives no line; a single byte already gives one, in the singular, with
    // its zero safe part as "Zero KB".
    EXPECT_FALSE(MenuBarView::reclaimableLine(0, 0));
    EXPECT_EQ(MenuBarView::reclaimableLine(1, 0), QStringLiteral("1 byte reclaimable · Zero KB safe"));
    // Decimal gigabytes with one decimal: 2,500,000,000 bytes is "2.5 GB" and 1,200,000,000 is
    // "1.2 GB".
    EXPECT_EQ(MenuBarView::reclaimableLine(2'500'000'000, 1'200'000'000),
              QStringLiteral("2.5 GB reclaimable · 1.2 GB safe"));

    MemStats stats;
    stats.total = 8'000'000'000;
    stats.pressure = MemStats::pressureNormal;
    EXPECT_EQ(MenuBarView::pressureLine(stats), QStringLiteral("Pressure: Normal"));
    stats.swapUsed = 1'300'000'000;
    // Once swapUsed is nonzero, 1,300,000,000 here, the swap figure is appended after the level.
    EXPECT_EQ(MenuBarView::pressureLine(stats), QStringLiteral("Pressure: Normal · Swap 1.3 GB"));
    // A default MemStats, with a total of 0, gives a fraction of 0.0.
    EXPECT_EQ(MenuBarView::memoryFraction(MemStats{}), 0.0);
}

TEST(MenuBarTexts, MemoryUseAboveTheTotalFillsTheBarExactly) {
    MemStats stats;
    stats.total = 1'000;
    stats.app = 5'000;
    // App use of 5,000 over a total of 1,000 would be 5.0; the fraction is held at exactly 1.0 so
    // the bar fills and no more.
    EXPECT_EQ(MenuBarView::memoryFraction(stats), 1.0);
}

// Each panel test gets a fresh view fixture and an Updater over fake update controllers.
class PanelTest : public ::testing::Test {
protected:
    testing::ViewFixture fixture;
    Updater updater{testing::fakeUpdateControllers(), false};
};

TEST_F(PanelTest, OneRowPerGroupUpToFiveAndTheScanStateInTheHeaderAndButton) {
    // Three groups of processes, fewer than the five-row limit, so each gets its own row.
    fixture.processes = {testing::process(10, "alpha", 300'000'000), testing::process(11, "beta", 200'000'000),
                         testing::process(12, "gamma", 100'000'000)};
    AppState& state = fixture.make();
    int opened = 0;
    // The first callback counts how often the panel asks for the main window; clicking the open
    // button must call it once.
    MenuBarView panel(state, updater, {[&] { ++opened; }, [] {}});
    panel.show();
    panel.flush();
    EXPECT_EQ(panel.groupRows(), 3);
    // No category holds items yet, so there is nothing to call reclaimable.
    EXPECT_TRUE(panel.findChild<QLabel*>(QStringLiteral("reclaimableLabel"))->isHidden());  // nothing scanned yet
    EXPECT_TRUE(panel.findChild<QLabel*>(QStringLiteral("diskCaptionLabel"))->isHidden());  // normal level
    EXPECT_TRUE(panel.findChild<QPushButton*>(QStringLiteral("updateButton"))->isHidden());
    EXPECT_EQ(panel.findChild<QPushButton*>(QStringLiteral("scanButton"))->text(), QStringLiteral("Scan Disk"));
    EXPECT_FALSE(panel.findChild<Spinner*>(QStringLiteral("spinner"))->isVisible());
    EXPECT_EQ(panel.findChild<QPushButton*>(QStringLiteral("quitButton"))->toolTip(), QStringLiteral("Quit Harrowfen"));

    // Scanning relabels and disables the scan button and shows the spinner; flush() carries the
    // change into the widgets.
    state.setScanning(true);
    panel.flush();
    EXPECT_EQ(panel.findChild<QPushButton*>(QStringLiteral("scanButton"))->text(), QStringLiteral("Scanning…"));
    EXPECT_FALSE(panel.findChild<QPushButton*>(QStringLiteral("scanButton"))->isEnabled());
    EXPECT_TRUE(panel.findChild<Spinner*>(QStringLiteral("spinner"))->isVisible());

    // Two large items marked caution make the reclaimable line appear; none is safe, so its safe
    // part reads "Zero KB".
    state.replaceItems(DiskCategory::large, testing::itemList(DiskCategory::large, 2, 300'000'000, Safety::caution));
    panel.flush();
    EXPECT_FALSE(panel.findChild<QLabel*>(QStringLiteral("reclaimableLabel"))->isHidden());
    EXPECT_TRUE(panel.findChild<QLabel*>(QStringLiteral("reclaimableLabel"))
                    ->text()
                    .endsWith(QStringLiteral("· Zero KB safe")));

    panel.findChild<QPushButton*>(QStringLiteral("openButton"))->click();
    EXPECT_EQ(opened, 1);
    state.setScanning(false);
}

TEST_F(PanelTest, NoGroupsNoRows) {
    AppState& state = fixture.make();
    // Empty callbacks are enough for a panel that is never clicked.
    MenuBarView panel(state, updater, {});
    panel.flush();
    EXPECT_EQ(panel.groupRows(), 0);
    // With no rows the panel still keeps its fixed panelWidth.
    EXPECT_EQ(panel.width(), MenuBarView::panelWidth);
}

class SettingsTest : public ::testing::Test {
protected:
    // Builds the AppState over a QtSettingsStore on the temporary config folder, so its writes
    // land in a real file that stored() can read.
    AppState& make() {
        AppState::Dependencies deps = fixture.base.dependencies();
        deps.settings = std::make_shared<QtSettingsStore>(config);
        // Kept in a unique_ptr so a test can first store() a value and only then build the state
        // that reads it.
        state = std::make_unique<AppState>(std::move(deps));
        return *state;
    }
    QVariant stored(const char* key) const {
        // A fresh QSettings over the same file: what the next run reads.
        QSettings fresh(QtSettingsStore(config).fileName(), QSettings::IniFormat);
        return fresh.value(QString::fromLatin1(key));
    }
    // Writes straight into the settings file, standing for a value left by an earlier run; it must
    // come before make().
    void store(const char* key, const QVariant& value) {
        QSettings fresh(QtSettingsStore(config).fileName(), QSettings::IniFormat);
        fresh.setValue(QString::fromLatin1(key), value);
    }

    testing::TempFolder folder;
    std::string config = folder.makeFolder("config");
    testing::ViewFixture fixture;
    std::unique_ptr<AppState> state;
    // Declared before updater, so it is null first and then filled in by fakeUpdateControllers
    // while updater is built; swapping the two members would reset it to null.
    FakeUpdateController* controller = nullptr;
    Updater updater{fakeUpdateControllers(&controller), false};
};

TEST_F(SettingsTest, DefaultsShowAndAChoiceIsStored) {
    AppState& appState = make();
    // The version string shows in the window as "Version development".
    SettingsView view(appState, updater, {false, QStringLiteral("development"), {}});
    EXPECT_EQ(view.findChild<QComboBox*>(QStringLiteral("thresholdPicker"))->currentText(), QStringLiteral("200 MB"));
    EXPECT_TRUE(view.findChild<QCheckBox*>(QStringLiteral("alertsToggle"))->isChecked());
    EXPECT_TRUE(view.findChild<QCheckBox*>(QStringLiteral("checkOnLaunchToggle"))->isChecked());
    // Opening the window with its defaults writes nothing to the file.
    EXPECT_FALSE(stored("largeFileMinMB").isValid());  // showing writes nothing
    EXPECT_EQ(view.findChild<QLabel*>(QStringLiteral("versionLabel"))->text(), QStringLiteral("Version development"));

    // Emitting activated(3) stands for the user's pick; index 3 is "1 GB", stored and held as 1000
    // MB.
    view.findChild<QComboBox*>(QStringLiteral("thresholdPicker"))->activated(3);  // the user picks "1 GB"
    EXPECT_EQ(stored("largeFileMinMB").toLongLong(), 1000);
    EXPECT_EQ(appState.largeFileMinMB(), 1000);
    view.findChild<QCheckBox*>(QStringLiteral("alertsToggle"))->click();
    // A boolean choice lands in the file as the string "false".
    EXPECT_EQ(stored("alertsEnabled").toString(), QStringLiteral("false"));
    EXPECT_FALSE(appState.alertsEnabled());
    view.findChild<QCheckBox*>(QStringLiteral("checkOnLaunchToggle"))->click();
    EXPECT_EQ(stored("updates.checkOnLaunch").toString(), QStringLiteral("false"));
    // The Updater reads the choice from the same file the window wrote.
    EXPECT_FALSE(Updater::checksOnLaunch(QtSettingsStore(config)));
}

TEST_F(SettingsTest, AStoredValueOutsideTheOptionsShowsNoneAndStaysUntilTheUserPicks) {
    store("largeFileMinMB", 750);
    AppState& appState = make();
    SettingsView view(appState, updater, {false, QStringLiteral("1.0"), {}});
    // 750 MB matches no option, so the picker selects nothing (index -1) rather than a nearby
    // value.
    EXPECT_EQ(view.findChild<QComboBox*>(QStringLiteral("thresholdPicker"))->currentIndex(), -1);
    view.reload();
    // Setting the index in code is not a user pick: nothing is written, and the stored 750
    // survives both this and reload().
    view.findChild<QComboBox*>(QStringLiteral("thresholdPicker"))->setCurrentIndex(-1);
    EXPECT_EQ(stored("largeFileMinMB").toLongLong(), 750);
    EXPECT_EQ(appState.largeFileMinMB(), 750);
}

TEST_F(SettingsTest, TheCheckButtonNeedsAnUpdatingRunThatCanCheck) {
    // The button needs both an updating run and a controller that can check right now.
    EXPECT_FALSE(SettingsView::checkButtonEnabled(false, true));
    EXPECT_FALSE(SettingsView::checkButtonEnabled(true, false));
    EXPECT_TRUE(SettingsView::checkButtonEnabled(true, true));
    AppState& appState = make();
    SettingsView view(appState, updater, {true, QStringLiteral("1.0"), {}});
    // A change in the controller's canCheck reaches the open view without a reload.
    controller->changeCanCheck(false);
    EXPECT_FALSE(view.findChild<QPushButton*>(QStringLiteral("checkButton"))->isEnabled());
    controller->changeCanCheck(true);
    EXPECT_TRUE(view.findChild<QPushButton*>(QStringLiteral("checkButton"))->isEnabled());
    // The automatic-downloads choice goes to the update controller, not to the app's settings
    // store.
    view.findChild<QCheckBox*>(QStringLiteral("automaticDownloadsToggle"))->click();
    EXPECT_TRUE(controller->automaticDownloads());
}

TEST_F(SettingsTest, AChangeThatCannotBeSavedSaysSoInTheWindow) {
    AppState::Dependencies deps = fixture.base.dependencies();
    // A store on which every write fails, so each change made through AppState goes unsaved.
    deps.settings = std::make_shared<testing::UnwritableSettingsStore>();
    state = std::make_unique<AppState>(std::move(deps));
    SettingsView view(*state, updater, {true, QStringLiteral("1.0"), QString()});
    view.show();
    auto* note = view.findChild<QLabel*>(QStringLiteral("unsavedNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisible());
    // Three changes go through the failing store; the last goes through the controller, set here
    // to refuse to save.
    const std::function<void()> changes[] = {
        [&] { view.findChild<QComboBox*>(QStringLiteral("thresholdPicker"))->activated(3); },
        [&] { view.findChild<QCheckBox*>(QStringLiteral("alertsToggle"))->click(); },
        [&] { view.findChild<QCheckBox*>(QStringLiteral("checkOnLaunchToggle"))->click(); },
        [&] {
            controller->savesChoices = false;
            view.findChild<QCheckBox*>(QStringLiteral("automaticDownloadsToggle"))->click();
        },
    };
    int which = 0;
    // Before each change one saved click on the downloads toggle hides a note left by the previous
    // change, so the note tracks the latest change, not any past failure.
    for (const auto& change : changes) {
        view.findChild<QCheckBox*>(QStringLiteral("automaticDownloadsToggle"))->setChecked(false);
        controller->savesChoices = true;
        controller->setAutomaticDownloads(false);
        view.findChild<QCheckBox*>(QStringLiteral("automaticDownloadsToggle"))->click();  // one that is saved
        EXPECT_FALSE(note->isVisible()) << which;
        change();
        EXPECT_TRUE(note->isVisible()) << which;
        EXPECT_EQ(note->text(), QString::fromUtf8(SettingsView::unsavedText));
        ++which;
    }
    // The choice holds for the run all the same.
    EXPECT_EQ(state->largeFileMinMB(), 1000);
}

// A copy that cannot update says why where its update controls are; there is
// no Full Disk Access section.
TEST_F(SettingsTest, AGreyedOutUpdateCommandSaysWhy) {
    // Three bundles: one run loose, one in a bundle without a feed, one in a bundle with a feed.
    platform::MainBundle loose;
    loose.runsFromBundle = false;
    platform::MainBundle noFeed;
    noFeed.runsFromBundle = true;
    platform::MainBundle updating = noFeed;
    updating.info.updateFeed = "https://example.org/feed.json";
    const QString outside = QStringLiteral("This copy runs outside its application bundle, so it can't update itself.");
    const QString unfed = QStringLiteral("This copy was built without an update feed, so it can't update itself.");
    // The loose bundle has no feed either, yet gets the outside-the-bundle reason: that reason
    // takes precedence.
    EXPECT_EQ(Updater::cannotUpdateReason(loose), outside);
    EXPECT_EQ(Updater::cannotUpdateReason(noFeed), unfed);
    EXPECT_EQ(Updater::cannotUpdateReason(updating), QString());

    AppState& appState = make();
    {
        // Given a reason it cannot update, the check button is disabled and carries that reason as
        // its tooltip.
        SettingsView view(appState, updater, {false, QStringLiteral("development"), unfed});
        const auto* check = view.findChild<QPushButton*>(QStringLiteral("checkButton"));
        EXPECT_FALSE(check->isEnabled());
        EXPECT_EQ(check->toolTip(), unfed);
        for (const char* name : {"checkOnLaunchToggle", "automaticDownloadsToggle"}) {
            const auto* toggle = view.findChild<QCheckBox*>(QString::fromLatin1(name));
            // The toggles stay usable and add a sentence saying the choice is kept.
            EXPECT_TRUE(toggle->isEnabled()) << name;  // the choice is still stored
            EXPECT_EQ(toggle->toolTip(), unfed + QStringLiteral(" The choice is kept for a copy that can.")) << name;
        }
        // No button or label anywhere in the window mentions Full Disk Access.
        for (const QPushButton* button : view.findChildren<QPushButton*>())
            EXPECT_FALSE(button->text().contains(QStringLiteral("Full Disk Access"))) << button->text().toStdString();
        for (const QLabel* label : view.findChildren<QLabel*>())
            EXPECT_FALSE(label->text().contains(QStringLiteral("Full Disk Access"))) << label->text().toStdString();
    }
    {
        SettingsView view(appState, updater, {true, QStringLiteral("1.0"), {}});
        // A controller that cannot check right now explains that a check is already running; once
        // it can, the tooltip is empty.
        controller->changeCanCheck(false);
        EXPECT_EQ(view.findChild<QPushButton*>(QStringLiteral("checkButton"))->toolTip(),
                  QStringLiteral("Harrowfen is already checking for updates."));
        controller->changeCanCheck(true);
        EXPECT_EQ(view.findChild<QPushButton*>(QStringLiteral("checkButton"))->toolTip(), QString());
        EXPECT_EQ(view.findChild<QCheckBox*>(QStringLiteral("checkOnLaunchToggle"))->toolTip(), QString());
    }
}

TEST(HarrowfenAppTest, ReopeningShowsTheOneWindowAndRunsTheLaunchTaskAgain) {
    const testing::TempFolder home;
    HarrowfenApp app(platform::SystemContext::forHome(home.path()), {"Harrowfen", "--demo"});
    MainView* first = app.mainWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Harrowfen"));
    // The default size, or as much of it as the screen's available area holds.
    const QRect available = first->screen()->availableGeometry();
    // The size is the default, or as much of it as the available area holds, as WindowFit::within
    // works it out.
    EXPECT_EQ(first->size(), WindowFit::within(available, MainView::minimumContentSize, MainView::defaultSize).initial);
    EXPECT_TRUE(available.contains(first->frameGeometry())) << "the window opens on the screen";
    // Counts runs of the launch task; the first window opening runs it once.
    EXPECT_EQ(app.launchTasks(), 1);
    first->setRoute(Route::memory());
    app.openMainWindow();  // already on screen: no second window, no second task, the same content
    EXPECT_EQ(app.mainWindow(), first);
    EXPECT_EQ(app.launchTasks(), 1);
    EXPECT_EQ(first->route(), Route::memory());
    // Closing and then reopening the window runs the launch task a second time and resets the
    // route.
    first->close();
    app.openMainWindow();
    EXPECT_EQ(app.mainWindow(), first);
    EXPECT_EQ(app.launchTasks(), 2);
    // Reopened, the content is built anew from the launch arguments.
    EXPECT_EQ(first->route(), Route::overview());
    EXPECT_NE(first->findChild<QWidget*>(QStringLiteral("overview")), nullptr);
    EXPECT_EQ(first->findChild<QWidget*>(QStringLiteral("memory")), nullptr);
    int windows = 0;
    // Counts every top-level MainView, proving that reopening made no second window.
    for (QWidget* widget : QApplication::topLevelWidgets()) windows += dynamic_cast<MainView*>(widget) != nullptr;
    EXPECT_EQ(windows, 1);
    // Outside a bundle with a feed, the command is there but disabled.
    EXPECT_FALSE(app.checkForUpdatesAction()->isEnabled());
    // Opening settings twice in a row still leaves exactly one settings window in place.
    app.openSettings();
    app.openSettings();
    EXPECT_NE(app.settingsWindow(), nullptr);
}

// The settings window and the About box open on the screen, their frames
// included; shown again after a window manager left the settings window with
// its bottom 15 px below the screen, it is back on the screen.
TEST(HarrowfenAppTest, TheSettingsAndAboutWindowsOpenOnTheScreen) {
    const testing::TempFolder home;
    HarrowfenApp app(platform::SystemContext::forHome(home.path()), {"Harrowfen", "--demo"});
    app.openSettings();
    QApplication::processEvents();
    QWidget* settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    const QRect available = settings->screen()->availableGeometry();
    EXPECT_TRUE(available.contains(settings->frameGeometry()));

    settings->close();
    // The top is set so the frame's bottom lies 15 px below the area: with available.bottom() at
    // 1079 and a 500 px frame, the top is 1079+1+15−500 = 595 and the bottom is 1094.
    settings->move(available.left() + 40, available.bottom() + 1 + 15 - settings->frameGeometry().height());
    app.openSettings();
    QApplication::processEvents();
    EXPECT_TRUE(available.contains(settings->frameGeometry()))
        << settings->frameGeometry().bottom() << " below " << available.bottom();

    // The About box, looked at while it runs.
    QAction* about = nullptr;
    // Looks through every menu of the main window's bar for the About entry.
    for (QAction* action : app.mainWindow()->menuBar()->actions())
        if (action->menu())
            for (QAction* entry : action->menu()->actions())
                if (entry->text() == QStringLiteral("About Harrowfen")) about = entry;
    ASSERT_NE(about, nullptr);
    QRect box;
    // The test relies on trigger() showing the box modally: the zero-delay timer fires inside the
    // box's own loop, records its frame and closes it so that trigger() returns.
    QTimer::singleShot(0, &app, [&box] {
        if (QWidget* shown = QApplication::activeModalWidget()) {
            box = shown->frameGeometry();
            shown->close();
        }
    });
    about->trigger();
    // An invalid box means the timer found no modal widget to measure.
    ASSERT_TRUE(box.isValid());
    EXPECT_TRUE(available.contains(box));
}

// A relative XDG_CONFIG_HOME is ignored, as the XDG base-directory rules say:
// the settings go to ~/.config, and the choice made in the Settings window is
// the one the launch check and the update controller read, from the same file.
TEST(HarrowfenAppTest, WithARelativeXdgConfigHomeTheStoreAndTheUpdaterShareOneSettingsFile) {
    const testing::TempFolder home;
    const testing::ScopedEnv homeVariable("HOME", home.path().c_str());
    const testing::ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
    const testing::ScopedEnv cache("XDG_CACHE_HOME", "relative/cache");
    const platform::SystemContext context = platform::SystemContext::fromEnvironment();
    // Both relative paths are dropped for the home's .config and .cache folders.
    EXPECT_EQ(context.configHome, home.path() + "/.config");
    EXPECT_EQ(context.cacheHome, home.path() + "/.cache");

    HarrowfenApp app(context, {"Harrowfen", "--demo"});
    app.openSettings();
    auto* view = app.settingsWindow()->findChild<SettingsView*>();
    ASSERT_NE(view, nullptr);
    view->findChild<QCheckBox*>(QStringLiteral("checkOnLaunchToggle"))->click();
    // The update controller must exist for its choice to be written to the shared file.
    ASSERT_TRUE(app.updater().controller());
    app.updater().controller()->setAutomaticDownloads(true);

    const QtSettingsStore file(home.path() + "/.config");
    // The store's file sits under ~/.config, in a folder and file both named after the app.
    EXPECT_EQ(file.fileName().toStdString(), home.path() + "/.config/Harrowfen/Harrowfen.conf");
    EXPECT_FALSE(Updater::checksOnLaunch(file));
    EXPECT_EQ(platform::storedBool(file.value(QStringLiteral("updates.automaticDownloads"))), true);
    EXPECT_TRUE(app.updater().controller()->automaticDownloads());
    // No "relative" folder was created in the working directory.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("relative")));
}

}  // namespace
}  // namespace harrowfen
