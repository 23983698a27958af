#include "state/CleanActions.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>

#include "model/SimulatorIds.h"
#include "model/Util.h"
#include "platform/AnchoredFolder.h"
#include "platform/FileContent.h"
#include "platform/FileStat.h"
#include "platform/PathFacts.h"
#include "state/CleanMessage.h"
#include "state/LastCopies.h"

namespace harrowfen {

namespace {

// The Trash folder could not be listed; the system's reason follows.
const char* const kTrashListingFailed = "Trash: the Trash folder can't be read";

// The outcome of one item: none when it was removed, else the failure message.
using Failure = std::optional<std::string>;

const char* const kMountedInside = "another file system is mounted inside it";
const char* const kOtherFileSystem = "on another file system than the Trash \u2014 use Delete Immediately";
const char* const kTrashIsLink = "the Trash folder is a symbolic link \u2014 left alone";

std::string errorText(int error) { return std::error_code(error, std::generic_category()).message(); }

// What every item of one clean is carried out with.
struct Context {
    bool permanently;
    const CleanTools& tools;
    const ListedLocations& listed;
    const CleanGuards& guards;
    std::string realHome;  // the home folder with its links resolved, once per clean
    platform::AnchoredFolder home;

    const ListedLocation* record(const std::string& path) const {
        const auto found = listed.find(path);
        return found == listed.end() ? nullptr : &found->second;
    }
};

// Whether the entry `name` of `folder` is still the file `before` describes,
// unchanged (identity, length, modification and change time).
bool stillAsBefore(int folder, const std::string& name, const platform::FileStat& before) {
    const std::optional<platform::FileStat> now = platform::statAt(folder, name.c_str());
    return now && platform::sameFileUnchanged(*now, before);
}

// Whether the copy at `keptPath` still is the file the scan listed (when it
// has a record) and holds the same bytes as the entry about to go.
bool keptCopyHolds(const Context& context, const std::string& keptPath, const platform::AnchoredFolder::Entry& going) {
    const platform::UniqueFd kept(context.home.open(keptPath, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    const platform::UniqueFd goingFd(
        ::openat(going.folder.get(), going.name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC));
    if (!kept.valid() || !goingFd.valid()) return false;
    const std::optional<platform::FileStat> keptNow = platform::statOf(kept.get());
    const std::optional<platform::FileStat> goingNow = platform::statOf(goingFd.get());
    if (!keptNow || !goingNow || keptNow->type != platform::FileType::regular) return false;
    const ListedLocation* listed = context.record(keptPath);
    if (listed && !platform::sameFileUnchanged(*keptNow, listed->stat)) return false;
    // Two names of one file: the other name keeps it.
    if (keptNow->id == goingNow->id) return true;
    if (!platform::sameBytes(kept.get(), goingFd.get(), context.tools.seams.comparingBytes)) return false;
    // Reading both copies whole takes a while, and a write into either
    // meanwhile may have come after the part it changed was read: both names
    // must still lead to the files described before, unchanged.
    const std::optional<platform::AnchoredFolder::Entry> keptEntry = context.home.entry(keptPath);
    return keptEntry && stillAsBefore(keptEntry->folder.get(), keptEntry->name, *keptNow) &&
           stillAsBefore(going.folder.get(), going.name, *goingNow);
}

// What one item's action did beyond succeeding or failing.
struct ItemDone {
    bool sentToTrash = false;
    // The Trash was emptied in part: what went and what stayed.
    std::optional<TrashEmptiedInPart> emptiedInPart;
    // The Trash still holds what could not be deleted: measure it again.
    bool trashPartlyEmptied = false;
};

Failure removeLocation(const CleanItem& item, const Context& context, ItemDone& done) {
    const std::string& path = item.action.payload;
    const ListedLocation* listed = context.record(path);
    if (auto change = locationChange(path, listed, context.tools.home, context.realHome))
        return item.name + ": " + *change;
    // The checked path is resolved no more: from here on everything goes
    // through the folder that holds the location, reached without a link.
    std::optional<platform::AnchoredFolder::Entry> entry = context.home.entry(path);
    if (!entry) return item.name + ": " + (errno == ENOENT ? errorText(ENOENT) : movedText());
    const std::optional<platform::FileStat> now = platform::statAt(entry->folder.get(), entry->name.c_str());
    if (!now) return item.name + ": " + errorText(errno);
    if (auto change = entryChange(*now, listed)) return item.name + ": " + *change;
    if (const auto kept = context.guards.keptCopyOf.find(item.id); kept != context.guards.keptCopyOf.end()) {
        if (!keptCopyHolds(context, kept->second, *entry)) return keptBackNote(item.name);
    }
    // Inside the home folder a read-only folder of the user (Go's module
    // cache makes every module's folder so) does not keep its entries.
    const platform::FileOpResult result =
        context.permanently
            ? platform::deleteTreeAt(entry->folder.get(), entry->name, platform::ReadOnlyFolders::makeWritable)
            : platform::moveToTrashAt(entry->folder.get(), entry->name, path, context.tools.dataHome);
    if (result.mountInside) {
        return item.name + ": " + kMountedInside +
               (context.permanently ? " \u2014 only the rest was deleted" : " \u2014 left alone");
    }
    if (result.otherFileSystem) return item.name + ": " + kOtherFileSystem;
    if (result.trashIsLink) return item.name + ": " + kTrashIsLink;
    if (!result.ok) return item.name + ": " + result.error;
    done.sentToTrash = !context.permanently;
    return std::nullopt;
}

Failure emptyTheTrash(const CleanItem& item, const CleanTools& tools, ItemDone& done) {
    const platform::EmptyTrashResult result =
        tools.seams.emptyTrash ? tools.seams.emptyTrash(tools.dataHome) : platform::emptyTrash(tools.dataHome);
    if (result.trashIsLink) return item.name + ": " + kTrashIsLink;
    if (!result.ok) {
        std::string message = kTrashListingFailed;
        if (!result.error.empty()) message += " (" + result.error + ")";
        return message;
    }
    if (result.stayed == 0) return std::nullopt;
    // What stays is still in the Trash and can be restored: the item is not
    // removed, and the Trash is measured again.
    done.trashPartlyEmptied = true;
    std::string left = item.name + ": " +
                       trashLeftText(result.stayed, result.stayedBytes, result.firstStayed, result.stayedBytesPartial);
    if (result.deleted == 0) return left;
    // What went is what the Trash held less what stayed, where that is known.
    const std::int64_t went = result.stayedBytesPartial ? 0 : item.size - result.stayedBytes;
    done.emptiedInPart = TrashEmptiedInPart{went, std::move(left)};
    return std::nullopt;
}

bool toolSucceeds(const CleanTools& tools, const std::vector<std::string>& arguments, double seconds) {
    return Shell::run(tools.simulatorTool, arguments, seconds).status == 0;
}

Failure performOne(const CleanItem& item, const Context& context, ItemDone& done) {
    const CleanTools& tools = context.tools;
    const std::string& payload = item.action.payload;
    switch (item.action.kind) {
        case CleanAction::Kind::trash:
            return removeLocation(item, context, done);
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
        case CleanAction::Kind::emptyTrash:
            return emptyTheTrash(item, tools, done);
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
                                 const ListedLocations& listed, const CleanGuards& guards) {
    CleanOutcome outcome;
    const Context context{
        permanently, tools, listed, guards, platform::canonicalPath(tools.home), platform::AnchoredFolder(tools.home)};
    for (std::size_t done = 0; done < items.size(); ++done) {
        if (guards.stopped && guards.stopped()) {
            outcome.notReached = items.size() - done;
            break;
        }
        if (done > 0 && guards.progress) guards.progress(done);
        const CleanItem& item = items[done];
        ItemDone report;
        Failure failure;
        try {
            failure = performOne(item, context, report);
        } catch (const std::exception& error) {
            // Out of memory, most likely: this item fails, the next may not.
            failure = item.name + ": " + error.what();
        }
        if (report.trashPartlyEmptied) outcome.trashPartlyEmptied = true;
        if (report.emptiedInPart) {
            outcome.trashEmptiedInPart = std::move(report.emptiedInPart);
            continue;
        }
        if (failure) {
            outcome.failures.push_back(std::move(*failure));
            continue;
        }
        outcome.removedIds.push_back(item.id);
        if (item.url) outcome.removedPaths.push_back(*item.url);
        if (deletesForGood(item.action)) outcome.deletedForGood.push_back(deletedForGoodLabel(item));
        // Sizes are allocated bytes of one disk: their sum stays far below the limit.
        if (report.sentToTrash) outcome.bytesSentToTrash += item.size;
    }
    return outcome;
}

}  // namespace harrowfen
