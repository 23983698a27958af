#pragma once
// The toast text that reports a finished clean. Pure.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/Models.h"

namespace harrowfen {

// A Trash that emptying left in part: some entries went, others stayed.
struct TrashEmptiedInPart {
    // What went, in bytes: what the Trash held less what stayed; 0 or less
    // when that is not known.
    std::int64_t wentBytes = 0;
    // What stayed and why, as trashLeftText tells it after the item's name:
    // "Trash: 1 item (30 MB) could not be deleted — mod: Permission denied".
    std::string left;
};

struct CleanTally {
    std::size_t removed = 0;            // items whose action succeeded
    std::int64_t availableBefore = 0;   // bytes available before the clean
    std::int64_t availableAfter = 0;    // and after it
    std::int64_t bytesSentToTrash = 0;  // sizes of the items moved to the Trash
    std::vector<std::string> messages;  // failures, then the notes of items kept back
    // Labels (deletedForGoodLabel) of the removed items that were deleted for
    // good whatever the user chose.
    std::vector<std::string> deletedForGood;
    std::size_t notReached = 0;  // items left as they were because the clean was stopped
    // Emptying the Trash deleted some of it and left the rest: counted as
    // cleaned, named first among what went for good, and what stayed follows.
    std::optional<TrashEmptiedInPart> trashEmptiedInPart;
};

// "Cleaned N item(s)." then " Stopped — N items left as they were." ("1 item
// left as it was.") when the clean was stopped before its end, then " Freed X." when space was won, then
// " X is in the Trash — empty it to get the space back." when anything went
// to the Trash, then " Deleted for good: " with the labels of what was
// deleted for good (the first three, then " and N more") and ".", then
// "\nN failed: " with the first three messages joined by "; ".
// A Trash emptied in part is one of the cleaned items; it is named first
// among what went for good, "part of the Trash", with the bytes that went
// only where no " Freed X." already gives the figure; what stayed follows
// on a line of its own before the failures.
std::string cleanResultMessage(const CleanTally& tally);

// Whether an item's removal deletes for good even when the user chose Move to
// Trash: emptying the Trash, and what the simulator tool removes. Only a
// `trash` action can send anything to the Trash.
bool deletesForGood(const CleanAction& action);

// How a clean's texts name an item that it deletes for good: "everything in
// the Trash (1.2 GB)" for emptying the Trash, else its name and size,
// "iOS 17.5 Simulator Runtime (7.1 GB)".
std::string deletedForGoodLabel(const CleanItem& item);

// How the toast names a Trash emptied in part: "part of the Trash (1.2 GB)",
// with the bytes that went (none shown when they are not known).
std::string partOfTheTrashLabel(std::int64_t bytes);

// Why emptying the Trash left `stayed` entries holding `bytes`:
// "1 item (30 MB) could not be deleted — " and `firstStayed`, the first of
// them and its reason ("mod: Permission denied"). `partlyMeasured`: some of
// what stayed could not be measured (a folder inside that cannot be read),
// so `bytes` is only a part: "1 item (at least 30 MB)", and with nothing
// measured "1 item (size unknown)".
std::string trashLeftText(std::size_t stayed, std::int64_t bytes, const std::string& firstStayed,
                          bool partlyMeasured = false);

// The warning a clean's confirmation gives, before the user chooses, when
// some of `items` are deleted for good even by Move to Trash (deletesForGood): "Deleted for good whichever you choose:
// " with their labels, the Trash first (the first three, then " and N more"), then ". This can't be undone." Empty when
// there is none.
std::string deletedForGoodWarning(const std::vector<const CleanItem*>& items);

// The same for a clean of one item, whose confirmation offers only its
// removal: "Deleted for good: " with its label and ". This can't be undone.";
// empty for an item that goes to the Trash.
std::string deletedForGoodNote(const CleanItem& item);

}  // namespace harrowfen
