#include "state/CleanActions.h"

#include <algorithm>
#include <exception>

#include "model/SimulatorIds.h"
#include "model/Util.h"
#include "platform/PathFacts.h"
#include "state/CleanMessage.h"

namespace harrowfen {

namespace {

// The Trash folder could not be listed; the system's reason follows.
const char* const kTrashListingFailed = "Trash: the Trash folder can't be read";

// The outcome of one item: none when it was removed, else the failure message.
using Failure = std::optional<std::string>;

// What every item of one clean is carried out with.
struct Context {
    bool permanently;
    const CleanTools& tools;
    const ListedLocations& listed;
    std::string realHome;  // the home folder with its links resolved, once per clean
};

Failure removeLocation(const CleanItem& item, const Context& context, bool& sentToTrash) {
    const std::string& path = item.action.payload;
    const auto record = context.listed.find(path);
    const ListedLocation* listed = record == context.listed.end() ? nullptr : &record->second;
    if (auto change = locationChange(path, listed, context.tools.home, context.realHome))
        return item.name + ": " + *change;
    const platform::FileOpResult result =
        context.permanently ? platform::deleteTree(path) : platform::moveToTrash(path, context.tools.dataHome);
    if (!result.ok) return item.name + ": " + result.error;
    sentToTrash = !context.permanently;
    return std::nullopt;
}

bool toolSucceeds(const CleanTools& tools, const std::vector<std::string>& arguments, double seconds) {
    return Shell::run(tools.simulatorTool, arguments, seconds).status == 0;
}

Failure performOne(const CleanItem& item, const Context& context, bool& sentToTrash) {
    const CleanTools& tools = context.tools;
    const std::string& payload = item.action.payload;
    switch (item.action.kind) {
        case CleanAction::Kind::trash:
            return removeLocation(item, context, sentToTrash);
        case CleanAction::Kind::simctlDeleteDevice:
            if (isSimulatorDeviceId(payload) &&
                toolSucceeds(tools, {"simctl", "delete", payload}, tools.seams.deviceDeleteSeconds))
                return std::nullopt;
            return item.name + ": simctl failed";
        case CleanAction::Kind::simctlDeleteRuntime:
            if (isSimulatorRuntimeId(payload) &&
                toolSucceeds(tools, {"simctl", "runtime", "delete", payload}, tools.seams.runtimeDeleteSeconds))
                return std::nullopt;
            return item.name + ": simctl runtime delete failed (may need admin rights)";
        case CleanAction::Kind::emptyTrash: {
            const platform::FileOpResult result =
                tools.seams.emptyTrash ? tools.seams.emptyTrash(tools.dataHome) : platform::emptyTrash(tools.dataHome);
            if (result.ok) return std::nullopt;
            std::string message = kTrashListingFailed;
            if (!result.error.empty()) message += " (" + result.error + ")";
            return message;
        }
    }
    return item.name + ": unknown action";
}

}  // namespace

std::vector<CleanItem> cleaningOrder(std::vector<CleanItem> items) {
    std::stable_partition(items.begin(), items.end(),
                          [](const CleanItem& item) { return item.action.kind == CleanAction::Kind::emptyTrash; });
    return items;
}

CleanOutcome performCleanActions(const std::vector<CleanItem>& items, bool permanently, const CleanTools& tools,
                                 const ListedLocations& listed) {
    CleanOutcome outcome;
    const Context context{permanently, tools, listed, platform::canonicalPath(tools.home)};
    for (const CleanItem& item : items) {
        bool sentToTrash = false;
        Failure failure;
        try {
            failure = performOne(item, context, sentToTrash);
        } catch (const std::exception& error) {
            // Out of memory, most likely: this item fails, the next may not.
            failure = item.name + ": " + error.what();
        }
        if (failure) {
            outcome.failures.push_back(std::move(*failure));
            continue;
        }
        outcome.removedIds.push_back(item.id);
        if (item.url) outcome.removedPaths.push_back(*item.url);
        if (deletesForGood(item.action)) outcome.deletedForGood.push_back(deletedForGoodLabel(item));
        // Sizes are allocated bytes of one disk: their sum stays far below the limit.
        if (sentToTrash) outcome.bytesSentToTrash += item.size;
    }
    return outcome;
}

}  // namespace harrowfen
