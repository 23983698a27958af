// Pictures of the whole main window: every route on the sample machine (demo
// mode), a scan under way, a toast, the low-disk banner, the update button,
// and where the keyboard focus shows (the sidebar, each inspector's button).
#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>
#include <chrono>
#include <string_view>
#include <tuple>

#include "screenshots/Shots.h"
#include "state/AppState.h"
#include "support/TestScreens.h"
#include "update/FakeUpdateController.h"
#include "update/Updater.h"
#include "views/RealFigures.h"
#include "views/ViewFixture.h"
#include "views/disk/CategoryView.h"
#include "views/kit/InspectorSplit.h"
#include "views/memory/ProcessInspector.h"
#include "views/memory/ProcessesView.h"
#include "views/window/MainView.h"
#include "views/window/Sidebar.h"
#include "views/window/ToastOverlay.h"
#include "views/window/WindowFit.h"

namespace harrowfen::shots {
namespace {

using namespace std::chrono_literals;

// A decimal gigabyte, used to write the figures below.
constexpr std::int64_t GB = 1'000'000'000;
const QSize minimumWindow{MainView::minimumContentSize};
// The window as it opens on a 1920 x 1200 screen at a scale factor of 2.
const QSize smallScreenWindow =
    WindowFit::within(testing::smallTestScreen, MainView::minimumContentSize, MainView::defaultSize).initial;

// `demo` selects the fixture's demo data, and `arguments` goes to the window as its command line.
// `before` runs on the fixture before the store is made; `after` runs on the store once the window
// exists.
struct Setup {
    bool demo = true;
    std::vector<std::string> arguments = {"Harrowfen"};
    std::function<void(testing::ViewFixture&)> before;
    std::function<void(AppState&)> after;
};

// A store, the update wrapper and the window on them; the scene owns all three.
class WindowScene : public QWidget {
public:
    // `m_controller` is declared before `m_updater`, so it is already initialised when its address
    // goes to `fakeUpdateControllers`; `controller()` later dereferences whatever was stored
    // there.
    explicit WindowScene(const Setup& setup) : m_updater(testing::fakeUpdateControllers(&m_controller), false) {
        m_fixture.demo = setup.demo;
        // Outside demo mode, the fixture gets explicit memory figures and three processes instead
        // of demo data.
        if (!setup.demo) {
            m_fixture.base.memNow =
                MemStats{16 * GB, 7'400'000'000,           1'900'000'000, 600'000'000, 4'100'000'000, 2'000'000'000,
                         0,       MemStats::pressureNormal};
            m_fixture.processes = {testing::process(101, "firefox-esr", 2'310'000'000),
                                   testing::process(102, "code", 1'420'000'000),
                                   testing::process(103, "thunderbird", 840'000'000)};
        }
        // `before` runs after these defaults, so it can override them.
        if (setup.before) setup.before(m_fixture);
        AppState& state = m_fixture.make();
        m_window = new MainView(state, m_updater, setup.arguments);
        // With the animation off, the toast is captured fully shown rather than partway in.
        m_window->findChild<ToastOverlay*>(QStringLiteral("toast"))->setAnimated(false);
        // `after` runs after the window is built, so its changes reach the window through the
        // store.
        if (setup.after) setup.after(state);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_window);
    }
    // Deletes the window before the members go, so it never outlives the store or the updater it
    // was given.
    ~WindowScene() override { delete m_window; }

    MainView& window() { return *m_window; }
    AppState& state() { return *m_fixture.state; }
    testing::FakeUpdateController& controller() { return *m_controller; }

private:
    testing::ViewFixture m_fixture;
    testing::FakeUpdateController* m_controller = nullptr;
    Updater m_updater;
    MainView* m_window = nullptr;
};

// `prepare` runs on the built scene just before the picture; an empty one leaves the scene as
// built.
struct State {
    const char* name;
    Setup setup;
    std::function<void(WindowScene&)> prepare = {};
};

void show(WindowScene& scene, Route route) { scene.window().setRoute(route); }

// The keyboard focus on `widget`, as Tab puts it there (the style draws a
// button's focus only once the keyboard has moved it).
void focus(WindowScene& scene, QWidget* widget) {
    // Makes the scene the active window and marks it as having had a keyboard focus change. Only
    // then does a `TabFocusReason` focus draw. A null widget skips just the `setFocus`.
    QApplication::setActiveWindow(&scene);
    scene.setAttribute(Qt::WA_KeyboardFocusChange);
    if (widget) widget->setFocus(Qt::TabFocusReason);
}

// Builds the state lists (basic, inspector and real machine), then crosses each with its window
// sizes.
ShotList windowShots() {
    const std::vector<State> states = {
        {"window-overview", {}, {}},
        {"window-rebuildable",
         {true, {"Harrowfen", "--rebuildable"}, {}, {}},
         [](WindowScene& scene) {
             // The empty check leaves the screen unfocused when there are no rebuildable items.
             const auto& items = scene.state().items(DiskCategory::rebuildable);
             if (!items.empty())
                 scene.window().findChild<CategoryView*>(QStringLiteral("category"))->focusItem(items.front().id);
         }},
        {"window-duplicates", {}, [](WindowScene& scene) { show(scene, Route::disk(DiskCategory::duplicates)); }},
        {"window-installers", {}, [](WindowScene& scene) { show(scene, Route::disk(DiskCategory::installers)); }},
        {"window-large", {}, [](WindowScene& scene) { show(scene, Route::disk(DiskCategory::large)); }},
        {"window-memory", {true, {"Harrowfen", "--memory"}, {}, {}}, {}},
        {"window-no-selection",
         {},
         [](WindowScene& scene) { scene.window().sidebar()->selectionModel()->clearSelection(); }},
        {"window-scanning",
         {false,
          {"Harrowfen"},
          {},
          [](AppState& state) {
              // Starts a scan, puts a single cache item in rebuildable and marks that category
              // scanned, so the results and the scan show together. The long status path tests how
              // the status line fits.
              state.scan();
              state.replaceItems(DiskCategory::rebuildable,
                                 {testing::item("/h/.cache", DiskCategory::rebuildable, 4'200'000'000)});
              state.insertScannedCategory(DiskCategory::rebuildable);
              state.setScanStatus("/h/projects/harrowfen-website/node_modules/@babel/runtime/helpers/esm");
          }},
         {}},
        {"window-toast",
         {},
         [](WindowScene& scene) {
             scene.state().setToast(
                 "Moved 14 items to the Trash — 23.4 GB freed. Empty the Trash to get the space "
                 "back.");
         }},
        {"window-low-disk",
         {false,
          {"Harrowfen"},
          [](testing::ViewFixture& f) {
              // Sets the fixture's disk figures before the store is made from it.
              f.base.diskNow = {500 * GB, 3'800'000'000, 3'800'000'000};
          },
          {}},
         {}},
        {"window-long-text",
         {true,
          {"Harrowfen"},
          {},
          [](AppState& state) {
              // A duplicate named by its hash, kept at a hashed folder: nothing pushes Clean away.
              const std::string hash = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";
              // The same long string names the file, its folder and both texts, to test how long
              // unbroken words lay out.
              CleanItem copy = testing::item("/h/Downloads/" + hash + ".bin", DiskCategory::duplicates, 4 * GB);
              copy.name = hash + ".bin";
              copy.kind = "Duplicate BIN file";
              copy.whatItIs = "Byte-for-byte identical to ~/Archive/" + hash + "/" + hash + ".bin (2 copies in total).";
              copy.lossIfDeleted = "Nothing — an identical copy stays at ~/Archive/" + hash + "/" + hash + ".bin.";
              state.replaceItems(DiskCategory::duplicates, {copy});
              // Toggles the copy into the selection, and a toast is shown as well.
              state.toggle(copy.id);
              state.setToast("Moved 14 items to the Trash — 23.4 GB freed.");
          }},
         [](WindowScene& scene) {
             // Shows the duplicates screen first, so the category view found next is that
             // screen's.
             show(scene, Route::disk(DiskCategory::duplicates));
             const auto& items = scene.state().items(DiskCategory::duplicates);
             if (!items.empty())
                 scene.window().findChild<CategoryView*>(QStringLiteral("category"))->focusItem(items.front().id);
         }},
        {"window-update",
         {},
         [](WindowScene& scene) { scene.controller().sendReadyNotice(QStringLiteral("1.4.0"), [] {}); }},
        {"window-focus-sidebar", {}, [](WindowScene& scene) { focus(scene, scene.window().sidebar()); }},
        {"window-focus-process-inspector",
         {true, {"Harrowfen", "--memory"}, {}, {}},
         [](WindowScene& scene) {
             auto* memory = scene.window().findChild<ProcessesView*>(QStringLiteral("memory"));
             // Requires at least one process group, because of `front()`. The key is the group's
             // id with "g:" in front.
             memory->setFocused("g:" + scene.state().processes().groups().front().id);
             memory->flush();
             focus(scene, memory->findChild<ProcessInspector*>(QStringLiteral("inspector"))
                              ->findChild<QPushButton*>(QStringLiteral("quit")));
         }},
        {"window-focus-item-inspector",
         {true, {"Harrowfen", "--rebuildable"}, {}, {}},
         [](WindowScene& scene) {
             auto* category = scene.window().findChild<CategoryView*>(QStringLiteral("category"));
             // An item with a location, so that it has "Show in Folder".
             for (const CleanItem& item : scene.state().items(DiskCategory::rebuildable)) {
                 // Focuses the first item that has a url; if none has one, nothing is focused and
                 // `focus` may receive a null button.
                 if (!item.url) continue;
                 category->focusItem(item.id);
                 break;
             }
             focus(scene, category->findChild<QPushButton*>(QStringLiteral("revealButton")));
         }},
    };
    // The inspector column shown by the user on each screen with one, also in
    // a pane too narrow for the list beside it (the small screen, and the
    // smallest window there). With `button`, that button has the keyboard
    // focus, scrolled into view as Tab brings it.
    const auto shownInspector = [](Route route, const char* button = nullptr) {
        // With the route set, it focuses either the first item with a url on a category screen or
        // the first process group on the memory screen. It then checks the inspector action if it
        // is unchecked, so the inspector is shown whatever its starting state.
        return [route, button](WindowScene& scene) {
            MainView& window = scene.window();
            window.setRoute(route);
            if (auto* category = window.findChild<CategoryView*>(QStringLiteral("category"))) {
                // An item with a location, so that it has "Show in Folder".
                for (const CleanItem& item : scene.state().items(route.category)) {
                    if (!item.url) continue;
                    category->focusItem(item.id);
                    break;
                }
            }
            if (auto* memory = window.findChild<ProcessesView*>(QStringLiteral("memory"))) {
                memory->setFocused("g:" + scene.state().processes().groups().front().id);
                memory->flush();
            }
            // Lets the focus change settle before the inspector action is read.
            QApplication::processEvents();
            if (!window.inspectorAction()->isChecked()) window.inspectorAction()->trigger();
            if (!button) return;
            // Runs four rounds of event processing, so events posted while handling earlier ones
            // are also handled.
            for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
            // Takes the split's second widget, the inspector column, and finds the button there by
            // object name.
            auto* target =
                window.findChild<InspectorSplit*>()->widget(1)->findChild<QPushButton*>(QLatin1String(button));
            focus(scene, target);
            // Walks up from the button, and every enclosing scroll area scrolls it into view,
            // nested ones included.
            for (QWidget* up = target; up; up = up->parentWidget()) {
                if (auto* scroll = qobject_cast<QScrollArea*>(up)) scroll->ensureWidgetVisible(target);
            }
        };
    };
    // These states reuse the same setup and differ only in route and focused button.
    const std::vector<State> inspectorStates = {
        {"window-inspector-shown-rebuildable", {}, shownInspector(Route::disk(DiskCategory::rebuildable))},
        {"window-inspector-shown-memory", {}, shownInspector(Route::memory())},
        {"window-inspector-shown-rebuildable-clean",
         {},
         shownInspector(Route::disk(DiskCategory::rebuildable), "cleanButton")},
        {"window-inspector-shown-memory-quit", {}, shownInspector(Route::memory(), "quit")},
    };
    // A user's own machine: real figures and long names (views/RealFigures.h).
    const Setup real{false,
                     {"Harrowfen"},
                     [](testing::ViewFixture& f) { testing::realFigures(f); },
                     [](AppState& state) { testing::realResults(state); }};
    // Focuses every group whose name matches, so the last match wins; with no match the focus
    // stays as it was.
    const auto focusGroup = [](WindowScene& scene, const std::string& name) {
        auto* memory = scene.window().findChild<ProcessesView*>(QStringLiteral("memory"));
        for (const ProcGroup& group : scene.state().processes().groups())
            if (group.name == name) memory->setFocused("g:" + group.id);
        memory->flush();
    };
    // Focuses `first`, shows the inspector, then moves to `then`, so the picture shows an
    // inspector updated in place. A null `button` stops after the move.
    const auto realInspector = [focusGroup](const char* first, const char* then, const char* button) {
        return [=](WindowScene& scene) {
            MainView& window = scene.window();
            window.setRoute(Route::memory());
            // The inspector updated in place from one process to the next.
            focusGroup(scene, first);
            if (!window.inspectorAction()->isChecked()) window.inspectorAction()->trigger();
            for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
            focusGroup(scene, then);
            for (int turn = 0; turn < 4; ++turn) QApplication::processEvents();
            if (!button) return;
            auto* target =
                window.findChild<InspectorSplit*>()->widget(1)->findChild<QPushButton*>(QLatin1String(button));
            focus(scene, target);
            for (QWidget* up = target; up; up = up->parentWidget()) {
                if (auto* scroll = qobject_cast<QScrollArea*>(up)) scroll->ensureWidgetVisible(target);
            }
        };
    };
    // Focuses the window's Empty Trash button and scrolls every enclosing scroll area to it.
    const auto emptyTrashFocused = [](WindowScene& scene) {
        auto* button = scene.window().findChild<QPushButton*>(QStringLiteral("emptyTrashButton"));
        focus(scene, button);
        for (QWidget* up = button; up; up = up->parentWidget()) {
            if (auto* scroll = qobject_cast<QScrollArea*>(up)) scroll->ensureWidgetVisible(button);
        }
    };
    const std::vector<State> realStates = {
        {"window-real-overview", real, {}},
        {"window-real-overview-empty-trash", real, emptyTrashFocused},
        {"window-real-own-process", real, realInspector("htop", "Harrowfen", nullptr)},
        {"window-real-scratch-process", real, realInspector("htop", "render-worker", nullptr)},
        {"window-real-scratch-process-quit", real, realInspector("htop", "render-worker", "quit")},
    };
    // The window as it opens on a 1366 x 768 screen.
    const QSize laptopWindow =
        WindowFit::within(QRect(0, 0, 1366, 768), MainView::minimumContentSize, MainView::defaultSize).initial;
    // The smallest window `WindowFit` allows on the small test screen, where `smallScreenWindow`
    // is the size it opens at.
    const QSize smallScreenMinimum =
        WindowFit::within(testing::smallTestScreen, MainView::minimumContentSize, MainView::defaultSize).minimum;
    ShotList list;
    // Each tuple gives a name suffix, a window size and the list of states to picture at that
    // size. A shot is named after its state plus the suffix, for example "window-overview-small".
    for (const auto& [suffix, size, scenes] :
         {std::tuple{"small", minimumWindow, &states}, std::tuple{"large", largeWindow, &states},
          std::tuple{"small-screen", smallScreenWindow, &states}, std::tuple{"small", minimumWindow, &inspectorStates},
          std::tuple{"large", largeWindow, &inspectorStates},
          std::tuple{"small-screen", smallScreenWindow, &inspectorStates},
          std::tuple{"small-screen-minimum", smallScreenMinimum, &inspectorStates},
          std::tuple{"small", minimumWindow, &realStates}, std::tuple{"laptop", laptopWindow, &realStates},
          std::tuple{"small-screen", smallScreenWindow, &realStates},
          std::tuple{"small-screen-minimum", smallScreenMinimum, &realStates}}) {
        // The small screen's pictures on that screen, so that the window fits itself to it.
        const bool onSmallScreen = std::string_view(suffix).starts_with("small-screen");
        for (const State& state : *scenes) {
            // The factory captures a copy of the state's setup, so every picture builds a fresh
            // scene.
            list.push_back({std::string(state.name) + "-" + suffix, size,
                            [setup = state.setup] { return std::make_unique<WindowScene>(setup); },
                            [prepare = state.prepare, onSmallScreen](QWidget& widget) -> QWidget* {
                                auto& scene = static_cast<WindowScene&>(widget);
                                QScreen* small = testing::smallScreen();
                                // For the "small-screen" suffixes, the window is moved to the
                                // small test screen and fitted to it. This happens only when that
                                // screen exists and the widget already has a native window.
                                if (onSmallScreen && small && widget.windowHandle()) {
                                    widget.windowHandle()->setScreen(small);
                                    scene.window().fitToScreen(false);
                                }
                                if (prepare) prepare(scene);
                                // Flushes the window after `prepare`, so its changes are in the
                                // picture.
                                scene.window().flush();
                                return &widget;
                            }});
        }
    }
    return list;
}

// Calls `registerShots` during static initialisation; the constant itself is not read.
const bool registered = registerShots(windowShots);

}  // namespace
}  // namespace harrowfen::shots
