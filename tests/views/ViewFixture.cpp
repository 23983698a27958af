/*
 * Builds view-test stores from the state tests' StateFixture, with the held runner and the
 * fixture's process list put into the dependencies. make() must come after the fields are set,
 * since it copies the process list and waits for the first refresh. The remaining functions make
 * processes and clean items with fixed fields.
 */
#include "views/ViewFixture.h"

namespace harrowfen::testing {

// StateFixture's runner is set to the held one, so the store's background work goes to it.
ViewFixture::ViewFixture() { base.runner = held; }

AppState& ViewFixture::make() {
    AppState::Dependencies deps = base.dependencies();
    deps.launch.demo = demo;
    deps.monitor.demo = demo;
    // The list is copied at make(), so processes added to the fixture later reach no store already
    // made.
    deps.monitor.snapshot = [list = processes] {
        ProcessTable::Snapshot snapshot;
        snapshot.processes = list;
        return snapshot;
    };
    state = std::make_unique<AppState>(std::move(deps));
    // Waits for the first process refresh.
    processEventsUntil([this] { return !state->processes().refreshing(); });
    return *state;
}

CleanFunction ViewFixture::recordCleans() {
    // Captures this, so the fixture must outlive the function handed to a screen.
    return [this](const std::vector<CleanItem>& items, bool permanently) { cleans.emplace_back(items, permanently); };
}

ProcInfo process(std::int32_t pid, const std::string& name, std::uint64_t memory) {
    ProcInfo made;
    made.pid = pid;
    made.ppid = 1;
    // Every process made here has uid 1000.
    made.uid = 1000;
    made.name = name;
    made.path = "/usr/bin/" + name;
    made.memory = memory;
    made.responsiblePID = pid;
    return made;
}

std::vector<CleanItem> itemList(DiskCategory category, std::size_t count, std::int64_t largest, Safety safety,
                                const std::string& prefix) {
    std::vector<CleanItem> list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // Item i has size largest − i, e.g. largest 100 and count 3 give 100, 99, 98. Its first
        // argument is the prefix plus i, "/h/item0" for the default.
        CleanItem made = item(prefix + std::to_string(i), category, largest - static_cast<std::int64_t>(i), safety);
        made.name = "item " + std::to_string(i);
        list.push_back(std::move(made));
    }
    return list;
}

CleanItem trashItem(std::int64_t size) {
    CleanItem made = item("trash", DiskCategory::rebuildable, size);
    made.name = "Trash";
    made.url = "/h/.local/share/Trash";
    made.action = CleanAction::emptyTrash();
    made.icon = "trash";
    return made;
}

}  // namespace harrowfen::testing
