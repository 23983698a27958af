/*
 * Builds a clean's user-facing texts: the result toast from a CleanTally, the warning and note
 * shown before a clean about items deleted for good, and the text about what emptying the Trash
 * left. Lists of labels are cut to their first three by namedList, which then says how many more
 * there are.
 */
#include "state/CleanMessage.h"

#include <algorithm>

#include "model/Util.h"

namespace harrowfen {

namespace {
// The toast names this many failures; the count covers them all.
constexpr std::size_t kFailuresShown = 3;
// The texts name this many items deleted for good, then say how many more.
constexpr std::size_t kDeletedForGoodShown = 3;

std::string namedList(const std::vector<std::string>& labels) {
    std::string text;
    // Example: five labels give "a, b, c and 2 more"; three or fewer are joined by commas alone.
    const std::size_t shown = std::min(labels.size(), kDeletedForGoodShown);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0) text += ", ";
        text += labels[i];
    }
    if (labels.size() > shown) text += " and " + std::to_string(labels.size() - shown) + " more";
    return text;
}
}  // namespace

// Every kind but trash counts: emptying the Trash and both simulator removals.
bool deletesForGood(const CleanAction& action) { return action.kind != CleanAction::Kind::trash; }

std::string deletedForGoodLabel(const CleanItem& item) {
    const std::string size = Fmt::bytes(item.size);
    if (item.action.kind == CleanAction::Kind::emptyTrash) return "everything in the Trash (" + size + ")";
    return item.name + " (" + size + ")";
}

std::string partOfTheTrashLabel(std::int64_t bytes) {
    // Zero or less means the bytes that went are not known, so no figure is shown.
    if (bytes <= 0) return "part of the Trash";
    return "part of the Trash (" + Fmt::bytes(bytes) + ")";
}

std::string trashLeftText(std::size_t stayed, std::int64_t bytes, const std::string& firstStayed, bool partlyMeasured) {
    // A full measure gives the formatted bytes alone, a partial one puts "at least" before them,
    // or gives "size unknown" when nothing was measured; 2 stayed gives "2 items (" and 1 gives "1
    // item (".
    const std::string size = !partlyMeasured ? Fmt::bytes(bytes)
                             : bytes > 0     ? "at least " + Fmt::bytes(bytes)
                                             : std::string("size unknown");
    return std::to_string(stayed) + (stayed == 1 ? " item (" : " items (") + size + ") could not be deleted \u2014 " +
           firstStayed;
}

std::string deletedForGoodNote(const CleanItem& item) {
    if (!deletesForGood(item.action)) return {};
    return "Deleted for good: " + deletedForGoodLabel(item) + ". This can't be undone.";
}

std::string deletedForGoodWarning(const std::vector<const CleanItem*>& items) {
    std::vector<std::string> labels;
    // The Trash first, as the clean empties it first.
    for (const bool trash : {true, false}) {
        for (const CleanItem* item : items) {
            if (!deletesForGood(item->action)) continue;
            if ((item->action.kind == CleanAction::Kind::emptyTrash) == trash)
                labels.push_back(deletedForGoodLabel(*item));
        }
    }
    if (labels.empty()) return {};
    return "Deleted for good whichever you choose: " + namedList(labels) + ". This can't be undone.";
}

std::string cleanResultMessage(const CleanTally& tally) {
    // A Trash emptied in part counts as one cleaned item, though it is not among the removed.
    const std::size_t cleaned = tally.removed + (tally.trashEmptiedInPart ? 1 : 0);
    std::string text = "Cleaned " + std::to_string(cleaned) + " item" + (cleaned == 1 ? "" : "s") + ".";
    if (tally.notReached > 0) {
        text += " Stopped \u2014 " + std::to_string(tally.notReached) +
                (tally.notReached == 1 ? " item left as it was." : " items left as they were.");
    }
    // Freed space is reported only when the available bytes grew; when they stayed the same or
    // shrank, no figure is given rather than a negative one.
    const bool freedSome = tally.availableAfter > tally.availableBefore;
    if (freedSome) {
        // Unsigned, so that no pair of counts can overflow the difference.
        const std::uint64_t freed =
            static_cast<std::uint64_t>(tally.availableAfter) - static_cast<std::uint64_t>(tally.availableBefore);
        text += " Freed " + Fmt::bytesOfUnsigned(freed) + ".";
    }
    if (tally.bytesSentToTrash > 0)
        text += " " + Fmt::bytes(tally.bytesSentToTrash) + " is in the Trash \u2014 empty it to get the space back.";
    std::vector<std::string> forGood;
    // The Trash is emptied first. What went from it has one figure: the
    // space freed, else its own.
    if (tally.trashEmptiedInPart)
        forGood.push_back(partOfTheTrashLabel(freedSome ? 0 : tally.trashEmptiedInPart->wentBytes));
    forGood.insert(forGood.end(), tally.deletedForGood.begin(), tally.deletedForGood.end());
    if (!forGood.empty()) text += " Deleted for good: " + namedList(forGood) + ".";
    if (tally.trashEmptiedInPart) text += "\n" + tally.trashEmptiedInPart->left;
    if (!tally.messages.empty()) {
        // The count covers every failure, while only the first three are spelled out: 5 failures
        // give "5 failed: " and three messages joined by "; ".
        text += "\n" + std::to_string(tally.messages.size()) + " failed: ";
        const std::size_t shown = std::min(tally.messages.size(), kFailuresShown);
        for (std::size_t i = 0; i < shown; ++i) {
            if (i > 0) text += "; ";
            text += tally.messages[i];
        }
    }
    return text;
}

}  // namespace harrowfen
