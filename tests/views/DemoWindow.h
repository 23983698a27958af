#pragma once
// The main window over the demo store, for tests that walk every screen (the
// accessibility tree, the keyboard, a change of the look).

#include <QApplication>
#include <memory>

#include "update/FakeUpdateController.h"
#include "update/Updater.h"
#include "views/ViewFixture.h"
#include "views/window/MainView.h"

namespace harrowfen::testing {

struct DemoWindow {
    ViewFixture fixture;
    FakeUpdateController* controller = nullptr;
    Updater updater{fakeUpdateControllers(&controller), false};
    std::unique_ptr<MainView> window;

    // Opens the window, active, at 1400 x 900 on `route`.
    MainView& open(Route route) {
        fixture.demo = true;
        AppState& state = fixture.make();
        window = std::make_unique<MainView>(state, updater, std::vector<std::string>{"Harrowfen"});
        window->resize(1400, 900);
        window->show();
        QApplication::setActiveWindow(window.get());
        show(route);
        return *window;
    }
    void show(Route route) {
        window->setRoute(route);
        settle();
    }
    void settle() {
        window->flush();
        QApplication::processEvents();
    }
};

}  // namespace harrowfen::testing
