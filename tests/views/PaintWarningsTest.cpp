// Painting stays quiet: no warning from a painter while a toast comes and goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include "state/AppState.h"
#include "support/LogCapture.h"
#include "update/FakeUpdateController.h"
#include "update/Updater.h"
#include "views/ViewFixture.h"
#include "views/window/MainView.h"
#include "views/window/ToastOverlay.h"

namespace harrowfen {
namespace {

// Keeps the event loop running for ms of wall time, at most 10 ms per pass, so the toast's
// animation timers fire in between.
void runFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
}

TEST(PaintWarnings, AToastComesAndGoesWithoutAPainterWarning) {
    testing::ViewFixture fixture;
    testing::FakeUpdateController* controller = nullptr;
    Updater updater{testing::fakeUpdateControllers(&controller), false};
    AppState& state = fixture.make();
    MainView window(state, updater, {"Harrowfen"});
    window.show();
    QApplication::processEvents();
    // Made after the window is first shown, so it only collects what the toast cycle logs.
    const testing::LogCapture log;
    state.setToast("Moved 14 items to the Trash — 23.4 GB freed.");
    // Each wait outlasts the animation by 200 ms; repaint() then forces a synchronous paint while
    // the toast is still up.
    runFor(ToastOverlay::animationMs + 200);
    window.repaint();
    state.setToast(std::nullopt);
    runFor(ToastOverlay::animationMs + 200);
    // Qt's own warnings come in the default category.
    QStringList painterWarnings;
    // Only warnings mentioning QPainter count; other warnings in this category are ignored.
    for (const QString& warning : log.of("default", QtWarningMsg))
        if (warning.contains(QStringLiteral("QPainter"))) painterWarnings << warning;
    EXPECT_TRUE(painterWarnings.isEmpty()) << painterWarnings.join('\n').toStdString();
}

}  // namespace
}  // namespace harrowfen
