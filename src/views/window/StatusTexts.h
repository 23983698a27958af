#pragma once
// The texts of the status strip, as pure functions of the store's values.

#include <QString>
#include <optional>
#include <string>

#include "model/Models.h"
#include "model/SystemStatus.h"

namespace harrowfen::StatusTexts {

// The low-disk banner: "Your disk is almost full — only 4.2 GB left. …".
QString lowDisk(const DiskStatus& disk);
// The disk gauge's figures: "120.5 GB free of 500 GB".
QString diskFree(const DiskStatus& disk);
// The memory gauge's figures: "12.3 GB of 17.18 GB", with " · swap 1.2 GB"
// while swap is in use.
QString memoryUsage(const MemStats& stats);
// The scanner's progress text, "Scanning…" while it has none.
QString scanProgress(const std::string& status);
// Whether the banner offers "Find space now": only before the first scan of
// the run has finished and while no scan runs.
bool offersFindSpace(bool scanning, const std::optional<TimePoint>& lastScan);

}  // namespace harrowfen::StatusTexts
