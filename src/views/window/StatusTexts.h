#pragma once
// The texts of the status strip, as pure functions of the store's values.

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "model/Models.h"
#include "model/SystemStatus.h"

class QFontMetrics;

namespace harrowfen::StatusTexts {

// A gauge's figures in pieces, each whole figures with their unit. Where the
// room is short they are left off from the end, never cut inside: an extra
// last piece (the swap) first, without a trace; then the others, marked "…".
struct Figures {
    QStringList pieces;
    bool lastIsExtra = false;

    QString whole() const { return pieces.join(QString()); }
};

// The low-disk banner: "Your disk is almost full — only 4.2 GB left. …".
QString lowDisk(const DiskStatus& disk);
// The disk gauge's figures: "120.5 GB free of 500 GB" ("120.5 GB free", " of 500 GB").
Figures diskFree(const DiskStatus& disk);
// The memory gauge's figures: "12.3 GB of 17.18 GB", with " · swap 1.2 GB"
// (the extra piece) while swap is in use.
Figures memoryUsage(const MemStats& stats);
// What of `figures` shows in `width`: the whole text; else the text without
// its extra piece; else the leading pieces that fit followed by "…"; else
// "…" alone, or nothing.
QString fitted(const Figures& figures, const QFontMetrics& metrics, int width);
// The scanner's progress text, "Scanning…" while it has none.
QString scanProgress(const std::string& status);
// Whether the banner offers "Find space now": only before the first scan of
// the run has finished and while no scan runs.
bool offersFindSpace(bool scanning, const std::optional<TimePoint>& lastScan);

}  // namespace harrowfen::StatusTexts
