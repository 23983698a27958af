#pragma once
// The per-item work of a clean: moving to the Trash, deleting at once,
// removing simulator devices and runtimes through the simulator tool, and
// emptying the Trash. Runs on a background thread; touches no store.

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/Models.h"
#include "platform/FileContent.h"
#include "platform/SystemContext.h"
#include "platform/Trash.h"
#include "state/CleanMessage.h"
#include "state/ListedLocations.h"

namespace harrowfen {

// The bounds and seams of a clean that the store's owner may change.
struct CleanSeams {
    // Simulator removals take long (a runtime is gigabytes); past these the
    // tool is stopped and the item fails.
    double deviceDeleteSeconds = 120;
    double runtimeDeleteSeconds = 300;
    // Empties the Trash below a data folder; empty means platform::emptyTrash.
    // For tests that need an entry which cannot be deleted.
    std::function<platform::EmptyTrashResult(const std::string& dataHome)> emptyTrash;
    // Told the progress of each byte comparison of a duplicate with its kept
    // copy (platform::sameBytes); for tests that write into a copy while it
    // is being read.
    platform::ComparedBytes comparingBytes;
};

// Where a clean acts and with what.
struct CleanTools {
    // The home folder the items were listed from: every removed path must lie inside it.
    std::string home;
    // The user's data folder: its Trash is the one filled and emptied.
    std::string dataHome;
    std::string simulatorTool = "/usr/bin/xcrun";
    CleanSeams seams;

    static CleanTools of(const platform::SystemContext& system, CleanSeams seams = {}) {
        return {system.home, system.dataHome, system.tools.simulatorTool, std::move(seams)};
    }
};

struct CleanOutcome {
    std::vector<std::string> removedIds;    // in processing order
    std::vector<std::string> removedPaths;  // the locations of the removed items that have one
    std::vector<std::string> failures;      // one message per failed item
    std::int64_t bytesSentToTrash = 0;
    std::size_t notReached = 0;  // items left untouched because the clean was stopped
    // The removed items whose action deletes for good whatever the user
    // chose (deletesForGood), as deletedForGoodLabel names them, in
    // processing order.
    std::vector<std::string> deletedForGood;
    // Emptying the Trash left entries in it: its size is to be measured again.
    bool trashPartlyEmptied = false;
    // Emptying the Trash deleted some entries and left others: the item is
    // neither removed (it stays listed and selected) nor failed; the toast
    // tells what went and what stayed.
    std::optional<TrashEmptiedInPart> trashEmptiedInPart;
};

// What a clean checks beyond each item's own location, and how it is watched.
struct CleanGuards {
    // For a duplicate (by item id): the path of the copy of its set that
    // stays (LastCopyPlan::keptCopyOf). Before the duplicate goes, that copy
    // must still be the file the scan listed (its record in `listed`, when
    // there is one) and hold the same bytes as the duplicate, and neither
    // copy may have changed while their bytes were compared; otherwise the
    // duplicate is kept, with the note of the last-copy rule.
    std::unordered_map<std::string, std::string> keptCopyOf;
    // Called between items with the number of items done so far; background thread.
    std::function<void(std::size_t done)> progress;
    // Asked before each item: once it answers true, the rest is left untouched.
    std::function<bool()> stopped;
};

// The items in the order a clean processes them: Empty Trash first, then the
// rest, each part in its given order, so that what one clean moves to the
// Trash is never emptied by that same clean.
std::vector<CleanItem> cleaningOrder(std::vector<CleanItem> items);

// Carries out each item's action, one after the other in the given order; a
// failure becomes a message and the next item follows. Moves and deletions
// first check the location against `listed` (locationChange) and leave it
// alone when it has come to mean something else. They then act through the
// folder that holds the location, reached below the home folder without
// following any link (platform::AnchoredFolder), after checking the entry
// through it once more (entryChange): a folder swapped for a link meanwhile
// leads nowhere, and nothing there means nothing is done (the item fails).
// Deletions stay on the item's file system and make the user's own read-only
// folders inside the item writable first; a folder holding a mount point is
// not moved to the Trash. Emptying the Trash that leaves every entry in it is
// a failed item that counts them and gives the first reason; one that
// deleted some of them reports what went and what stayed
// (trashEmptiedInPart). Simulator
// identifiers are checked again before the tool sees them. Blocks: background
// threads only.
CleanOutcome performCleanActions(const std::vector<CleanItem>& items, bool permanently, const CleanTools& tools,
                                 const ListedLocations& listed, const CleanGuards& guards = {});

}  // namespace harrowfen
