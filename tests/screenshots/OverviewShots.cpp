// Pictures of the overview in its states, with the clean bar and dialogs.
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

#include "screenshots/Shots.h"
#include "state/AppState.h"
#include "views/RealFigures.h"
#include "views/ViewFixture.h"
#include "views/disk/CleanBar.h"
#include "views/disk/OverviewHero.h"
#include "views/disk/OverviewView.h"

namespace harrowfen::shots {
namespace {

using namespace std::chrono_literals;

// A store made from a fixture, and the overview on it; the scene owns both.
class OverviewScene : public QWidget {
public:
    // setUp fills the fixture before make() builds the store, and afterStart changes the store
    // before the view exists, so the view opens on the state being pictured.
    explicit OverviewScene(const std::function<void(testing::ViewFixture&)>& setUp,
                           const std::function<void(AppState&)>& afterStart = {}) {
        setUp(m_fixture);
        AppState& state = m_fixture.make();
        if (afterStart) afterStart(state);
        m_view = new OverviewView(state, this);
        // The clean function given here ignores the items and the flag it receives, so a clean
        // started from the view goes no further.
        m_view->setCleanFunction([](const std::vector<CleanItem>&, bool) {});
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
    }
    // Without this the view, a child deleted by ~QWidget, would outlive m_fixture and the store it
    // refers to; Qt removes a deleted child from its parent, so it is not deleted twice.
    ~OverviewScene() override { delete m_view; }
    OverviewView& view() { return *m_view; }

private:
    // Holds the store that make() handed back by reference; the view refers to it for the scene's
    // whole life.
    testing::ViewFixture m_fixture;
    OverviewView* m_view = nullptr;
};

// testing::item takes no name or icon, so they are set afterwards.
CleanItem named(std::string id, std::string name, DiskCategory category, std::int64_t size, Safety safety,
                std::string icon) {
    CleanItem made = testing::item(std::move(id), category, size, safety);
    made.name = std::move(name);
    made.icon = std::move(icon);
    return made;
}

// Seven processes from about 2.31 GB down to 40 MB; the last has a long name.
void someProcesses(testing::ViewFixture& f) {
    f.processes = {testing::process(101, "firefox-esr", 2'310'000'000),
                   testing::process(102, "code", 1'420'000'000),
                   testing::process(103, "thunderbird", 840'000'000),
                   testing::process(104, "gnome-software", 390'000'000),
                   testing::process(105, "node", 260'000'000),
                   testing::process(106, "slack", 180'000'000),
                   testing::process(107, "evolution-alarm-notify-with-a-very-long-name", 40'000'000)};
}

// Fills the four categories the overview lists and marks all four scanned, including installers,
// which is left empty.
void results(AppState& state, bool withTrash) {
    std::vector<CleanItem> rebuildable = {
        named("/h/Library/Developer/Xcode/DerivedData", "DerivedData", DiskCategory::rebuildable, 12'400'000'000,
              Safety::safe, "hammer"),
        named("/h/projects/web/node_modules", "node_modules — web", DiskCategory::rebuildable, 3'100'000'000,
              Safety::safe, "shippingbox"),
    };
    // Inserted at position 1, so the rebuildable order becomes DerivedData, Trash, node_modules.
    if (withTrash) rebuildable.insert(rebuildable.begin() + 1, testing::trashItem(2'340'000'000));
    state.replaceItems(DiskCategory::rebuildable, rebuildable);
    state.replaceItems(DiskCategory::duplicates,
                       {named("/h/Videos/holiday copy.mov", "holiday copy.mov", DiskCategory::duplicates, 1'800'000'000,
                              Safety::safe, "doc.on.doc")});
    state.replaceItems(DiskCategory::installers, {});
    state.replaceItems(DiskCategory::large,
                       {named("/h/VMs/debian-12-with-a-rather-long-descriptive-name.qcow2",
                              "debian-12-with-a-rather-long-descriptive-name.qcow2", DiskCategory::large,
                              21'000'000'000, Safety::risky, "externaldrive")});
    state.setScannedCategories(
        {DiskCategory::rebuildable, DiskCategory::duplicates, DiskCategory::installers, DiskCategory::large});
    // The last scan is set five minutes before the fixture's clock.
    state.setLastScan(state.system().now() - 5min);
}

// One overview state; only the states pictured as dialogs set prepare.
struct State {
    const char* name;
    std::function<void(testing::ViewFixture&)> setUp;
    std::function<void(AppState&)> afterStart;
    std::function<QWidget*(QWidget&)> prepare = {};
};

// The cast holds only because every scene handed to prepare in this file is made by an
// OverviewScene maker.
OverviewView& viewOf(QWidget& scene) { return static_cast<OverviewScene&>(scene).view(); }

ShotList overviewShots() {
    const std::vector<State> states = {
        {"first-launch", [](testing::ViewFixture&) {}, {}},
        {"mid-scan",
         [](testing::ViewFixture& f) {
             f.base.diskNow = {1'000'000'000'000, 80'000'000'000, 80'000'000'000};
             someProcesses(f);
         },
         [](AppState& state) {
             // A scan is started, and one category then gets its items and is marked scanned,
             // leaving the others without results.
             state.scan();
             state.replaceItems(DiskCategory::rebuildable, {named("/h/.cache", ".cache", DiskCategory::rebuildable,
                                                                  4'200'000'000, Safety::safe, "archivebox")});
             state.insertScannedCategory(DiskCategory::rebuildable);
         }},
        {"results", [](testing::ViewFixture& f) { someProcesses(f); }, [](AppState& s) { results(s, false); }},
        {"demo", [](testing::ViewFixture& f) { f.demo = true; }, {}},
        {"trash-row",
         [](testing::ViewFixture& f) {
             f.base.diskNow = {500'000'000'000, 20'000'000'000, 20'000'000'000};
             someProcesses(f);
         },
         [](AppState& s) { results(s, true); }},
        {"empty-trash-dialog", [](testing::ViewFixture& f) { someProcesses(f); }, [](AppState& s) { results(s, true); },
         [](QWidget& scene) -> QWidget* {
             // The empty-trash button is clicked, and the confirmation the hero holds is pictured
             // in place of the scene.
             OverviewView& view = viewOf(scene);
             view.findChild<OverviewHero*>(QStringLiteral("hero"))
                 ->findChild<QPushButton*>(QStringLiteral("emptyTrashButton"))
                 ->click();
             return view.findChild<OverviewHero*>(QStringLiteral("hero"))->emptyTrashConfirmation();
         }},
        {"clean-bar-risky", [](testing::ViewFixture& f) { someProcesses(f); },
         [](AppState& s) {
             results(s, true);
             // selectSafe is called with nullopt, and the risky qcow2 item is then toggled, so the
             // clean bar's selection includes a risky item.
             s.selectSafe(std::nullopt);
             s.toggle("/h/VMs/debian-12-with-a-rather-long-descriptive-name.qcow2");
         }},
        {"clean-bar-cleaning", [](testing::ViewFixture& f) { someProcesses(f); },
         [](AppState& s) {
             results(s, true);
             s.selectSafe(std::nullopt);
             // Puts the clean bar in its cleaning state with the progress figures 2 and 5.
             s.setCleaning(true);
             s.setCleanProgress({2, 5});
         }},
        {"clean-dialog", [](testing::ViewFixture& f) { someProcesses(f); },
         [](AppState& s) {
             results(s, true);
             s.selectSafe(std::nullopt);
             s.toggle("/h/VMs/debian-12-with-a-rather-long-descriptive-name.qcow2");
         },
         [](QWidget& scene) -> QWidget* {
             OverviewView& view = viewOf(scene);
             // Pressing Clean on the bar opens its confirmation, which becomes the picture.
             view.cleanBar()->cleanButton()->click();
             return view.cleanBar()->confirmation();
         }},
    };
    ShotList list;
    // A user's own machine (views/RealFigures.h), tall enough to show the whole
    // column, at the widths of the overview's pane in the window on a 1920 x
    // 1200 screen at a scale factor of 2: its opening size and its smallest.
    for (const auto& [suffix, size] :
         {std::pair{"opening-pane", QSize(592, 1150)}, std::pair{"smallest-pane", QSize(427, 1400)}}) {
        // Names come out as overview-real-opening-pane and overview-real-smallest-pane.
        list.push_back({std::string("overview-real-") + suffix, size, [] {
                            return std::make_unique<OverviewScene>(
                                [](testing::ViewFixture& f) { testing::realFigures(f); },
                                [](AppState& s) { testing::realResults(s); });
                        }});
    }
    // Nine states: seven are pictured at both window sizes and the two dialog states only once,
    // which with the two real-machine shots makes 18.
    for (const State& s : states) {
        for (const auto& [suffix, size] : {std::pair{"800x600", smallWindow}, std::pair{"1600x1000", largeWindow}}) {
            const bool dialog = static_cast<bool>(s.prepare);
            // A dialog looks the same whatever the window's size.
            if (dialog && size == largeWindow) continue;
            // Dialog names carry no size, for example overview-clean-dialog, while others read
            // like overview-results-800x600; s is captured by value because states is local.
            list.push_back({std::string("overview-") + s.name + (dialog ? "" : std::string("-") + suffix), size,
                            [s] { return std::make_unique<OverviewScene>(s.setUp, s.afterStart); }, s.prepare});
        }
    }
    return list;
}

// The lists are built only when the program calls the registered function, not here.
const bool registered = registerShots(overviewShots);

}  // namespace
}  // namespace harrowfen::shots
