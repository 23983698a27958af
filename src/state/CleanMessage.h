#pragma once
// The toast text that reports a finished clean. Pure.

#include <cstdint>
#include <string>
#include <vector>

namespace harrowfen {

struct CleanTally {
    std::size_t removed = 0;            // items whose action succeeded
    std::int64_t availableBefore = 0;   // bytes available before the clean
    std::int64_t availableAfter = 0;    // and after it
    std::int64_t bytesSentToTrash = 0;  // sizes of the items moved to the Trash
    std::vector<std::string> messages;  // failures, then the notes of items kept back
    std::size_t notReached = 0;         // items left as they were because the clean was stopped
};

// "Cleaned N item(s)." then " Stopped — N items left as they were." ("1 item
// left as it was.") when the clean was stopped before its end, then " Freed X." when space was won, then
// " X is in the Trash — empty it to get the space back." when anything went
// to the Trash, then "\nN failed: " with the first three messages joined by "; ".
std::string cleanResultMessage(const CleanTally& tally);

}  // namespace harrowfen
