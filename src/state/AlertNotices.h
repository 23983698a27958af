#pragma once
// The three kinds of notification the tick may post, with their keys,
// intervals and texts. Pure: the texts are built from the figures given.

#include <optional>
#include <string>

#include "model/SystemStatus.h"

namespace harrowfen {

struct AlertNotice {
    std::string key;
    double everySeconds = 0;  // at most one posting of the key per this many seconds
    std::string title;
    std::string body;
    bool operator==(const AlertNotice&) const = default;
};

namespace AlertNotices {

inline constexpr double diskWarningEvery = 21'600;  // 6 hours
inline constexpr double diskCriticalEvery = 3'600;  // 1 hour
inline constexpr double memCriticalEvery = 1'800;   // 30 minutes

// "disk-warning" at warning level, "disk-critical" at critical level, none
// when the disk is normal.
std::optional<AlertNotice> forDisk(const DiskStatus& disk);
// "mem-critical" when the pressure is exactly critical (4); none otherwise.
std::optional<AlertNotice> forMemory(const MemStats& stats);

// The disk figures shown in demo mode instead of a reading (critical level).
DiskStatus demoDiskStatus();

}  // namespace AlertNotices

}  // namespace harrowfen
