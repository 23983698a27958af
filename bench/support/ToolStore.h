#pragma once
// The real store as the command-line tools run it: the machine's disk, scanner
// and Trash around a given home folder, settings in memory with alerts off, no
// notifications and no process table. Needs a QCoreApplication.

#include <functional>
#include <memory>
#include <string>

#include "state/AppState.h"

namespace harrowfen::bench {

struct ToolStore {
    std::shared_ptr<ThreadRunner> runner;  // the store's background work, to wait for
    std::unique_ptr<AppState> state;
};

ToolStore makeToolStore(const std::string& home);

// Runs queued calls until `done` holds.
void processEventsUntil(const std::function<bool()>& done);

}  // namespace harrowfen::bench
