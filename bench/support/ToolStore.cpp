/*
 * Builds the real store around a given home folder for the command-line tools. Settings are kept
 * in memory, there is no notifier, and the monitor gets an empty process table. The ThreadRunner
 * is kept so the caller can wait for background work, while processEventsUntil pumps the Qt event
 * loop so that queued results reach the store.
 */
#include "support/ToolStore.h"

#include <QCoreApplication>
#include <QThread>

namespace harrowfen::bench {

ToolStore makeToolStore(const std::string& home) {
    AppState::Dependencies deps = AppState::Dependencies::real(platform::SystemContext::forHome(home), {});
    deps.settings = std::make_shared<MemorySettingsStore>();
    deps.notifier = nullptr;
    // No process table: the store's monitor has nothing to do here.
    deps.monitor.snapshot = [] { return ProcessTable::Snapshot{}; };
    deps.monitor.launchItems = [] { return ProcessKnowledge::LaunchItems{}; };
    ToolStore store;
    store.runner = std::make_shared<ThreadRunner>();
    deps.runner = store.runner;
    store.state = std::make_unique<AppState>(std::move(deps));
    store.state->setAlertsEnabled(false);
    return store;
}

void processEventsUntil(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Sleeps briefly between rounds so the wait does not spin the CPU when no events are
        // queued.
        QThread::usleep(100);
    }
}

}  // namespace harrowfen::bench
