#include "views/window/StatusTexts.h"

#include "model/Util.h"
#include "views/kit/Text.h"

namespace harrowfen::StatusTexts {

QString lowDisk(const DiskStatus& disk) {
    return QStringLiteral("Your disk is almost full — only ") + qText(Fmt::bytes(disk.available)) +
           QStringLiteral(" left. The system needs free space for updates, swap and caches.");
}

QString diskFree(const DiskStatus& disk) {
    return qText(Fmt::bytes(disk.available)) + QStringLiteral(" free of ") + qText(Fmt::bytes(disk.total));
}

QString memoryUsage(const MemStats& stats) {
    QString text =
        qText(Fmt::bytesOfUnsigned(stats.used())) + QStringLiteral(" of ") + qText(Fmt::bytesOfUnsigned(stats.total));
    if (stats.swapUsed > 0) text += QStringLiteral(" · swap ") + qText(Fmt::bytesOfUnsigned(stats.swapUsed));
    return text;
}

QString scanProgress(const std::string& status) { return status.empty() ? QStringLiteral("Scanning…") : qText(status); }

bool offersFindSpace(bool scanning, const std::optional<TimePoint>& lastScan) { return !scanning && !lastScan; }

}  // namespace harrowfen::StatusTexts
