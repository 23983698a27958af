#pragma once
// A real store with every outside fact faked (the state tests' fixture), the
// background work held until a test runs it, and helpers to put results,
// processes and a selection into it through its own API.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "state/StateFakes.h"
#include "views/disk/CleanBar.h"

namespace harrowfen::testing {

struct ViewFixture {
    StateFixture base;
    std::shared_ptr<HeldRunner> held = std::make_shared<HeldRunner>();
    // The processes every snapshot reports.
    std::vector<ProcInfo> processes;
    bool demo = false;
    std::unique_ptr<AppState> state;
    // Every clean a screen asked for, in order.
    std::vector<std::pair<std::vector<CleanItem>, bool>> cleans;

    ViewFixture();
    // Builds the store; waits until the first process refresh has landed.
    AppState& make();
    CleanFunction recordCleans();
};

// A process of its own group (its name), `memory` bytes.
ProcInfo process(std::int32_t pid, const std::string& name, std::uint64_t memory);
// A list of `count` items of the category, largest first, sizes from `largest` down.
std::vector<CleanItem> itemList(DiskCategory category, std::size_t count, std::int64_t largest,
                                Safety safety = Safety::safe, const std::string& prefix = "/h/item");
CleanItem trashItem(std::int64_t size);

}  // namespace harrowfen::testing
