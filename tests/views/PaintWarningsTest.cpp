// Painting stays quiet: no warning from a painter while a toast comes and goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <mutex>

#include "state/AppState.h"
#include "update/FakeUpdateController.h"
#include "update/Updater.h"
#include "views/ViewFixture.h"
#include "views/window/MainView.h"
#include "views/window/ToastOverlay.h"

namespace harrowfen {
namespace {

// Collects Qt's warnings while it lives.
class WarningLog {
public:
    WarningLog() {
        s_log = this;
        m_previous = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog() {
        qInstallMessageHandler(m_previous);
        s_log = nullptr;
    }
    QStringList painterWarnings() const { return m_messages.filter(QStringLiteral("QPainter")); }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
        if (s_log && type >= QtWarningMsg) s_log->m_messages << message;
    }
    static inline WarningLog* s_log = nullptr;
    QtMessageHandler m_previous;
    QStringList m_messages;
};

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
    WarningLog log;
    state.setToast("Moved 14 items to the Trash — 23.4 GB freed.");
    runFor(ToastOverlay::animationMs + 200);
    window.repaint();
    state.setToast(std::nullopt);
    runFor(ToastOverlay::animationMs + 200);
    EXPECT_TRUE(log.painterWarnings().isEmpty()) << log.painterWarnings().join('\n').toStdString();
}

}  // namespace
}  // namespace harrowfen
