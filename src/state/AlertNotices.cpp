/*
 * Builds the notifications the tick may post from a disk or memory reading. Each function returns
 * a fully formed notice carrying its key, its minimum interval between postings and its texts with
 * the figures filled in, or nothing when the reading does not call for one.
 */
#include "state/AlertNotices.h"

#include "model/Util.h"

namespace harrowfen::AlertNotices {

std::optional<AlertNotice> forDisk(const DiskStatus& disk) {
    switch (disk.level()) {
        case AlertLevel::warning:
            return AlertNotice{"disk-warning", diskWarningEvery, "Disk space is getting low",
                               Fmt::bytes(disk.available) + " available."};
        case AlertLevel::critical:
            return AlertNotice{
                "disk-critical", diskCriticalEvery, "Your disk is almost full",
                "Only " + Fmt::bytes(disk.available) +
                    " left. The system slows down and apps can fail to save. Open Harrowfen to free space."};
        // A normal disk falls through to the empty result after the switch, as would any level not
        // listed.
        case AlertLevel::normal:
            break;
    }
    return std::nullopt;
}

std::optional<AlertNotice> forMemory(const MemStats& stats) {
    // Only the single critical pressure value yields a notice; every lower or other value returns
    // none.
    if (stats.pressure != MemStats::pressureCritical) return std::nullopt;
    return AlertNotice{"mem-critical", memCriticalEvery, "Memory pressure is critical",
                       "Your computer is swapping heavily (" + Fmt::bytesOfUnsigned(stats.swapUsed) +
                           " swap). Quit heavy apps in Harrowfen \u203a Memory."};
}

DiskStatus demoDiskStatus() { return DiskStatus{494'000'000'000, 11'400'000'000, 9'800'000'000}; }

}  // namespace harrowfen::AlertNotices
