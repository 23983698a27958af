#include "state/CleanMessage.h"

#include <algorithm>

#include "model/Util.h"

namespace harrowfen {

namespace {
// The toast names this many failures; the count covers them all.
constexpr std::size_t kFailuresShown = 3;
}  // namespace

std::string cleanResultMessage(const CleanTally& tally) {
    std::string text = "Cleaned " + std::to_string(tally.removed) + " item" + (tally.removed == 1 ? "" : "s") + ".";
    if (tally.notReached > 0) {
        text += " Stopped \u2014 " + std::to_string(tally.notReached) +
                (tally.notReached == 1 ? " item left as it was." : " items left as they were.");
    }
    if (tally.availableAfter > tally.availableBefore) {
        // Unsigned, so that no pair of counts can overflow the difference.
        const std::uint64_t freed =
            static_cast<std::uint64_t>(tally.availableAfter) - static_cast<std::uint64_t>(tally.availableBefore);
        text += " Freed " + Fmt::bytesOfUnsigned(freed) + ".";
    }
    if (tally.bytesSentToTrash > 0)
        text += " " + Fmt::bytes(tally.bytesSentToTrash) + " is in the Trash \u2014 empty it to get the space back.";
    if (!tally.messages.empty()) {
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
