/*
 * Pure text builders for the status strip from DiskStatus, MemStats and a scan status, plus
 * fitted(), which chooses how much of a gauge's pieced figures fits a pixel width. All numbers are
 * formatted through Fmt and converted with qText.
 */
#include "views/window/StatusTexts.h"

#include <QFontMetrics>

#include "model/Util.h"
#include "views/kit/Text.h"

namespace harrowfen::StatusTexts {

QString lowDisk(const DiskStatus& disk) {
    return QStringLiteral("Your disk is almost full — only ") + qText(Fmt::bytes(disk.available)) +
           QStringLiteral(" left. The system needs free space for updates, swap and caches.");
}

// Two pieces, so a narrow gauge keeps the free space and leaves off the total first.
Figures diskFree(const DiskStatus& disk) {
    return {{qText(Fmt::bytes(disk.available)) + QStringLiteral(" free"),
             QStringLiteral(" of ") + qText(Fmt::bytes(disk.total))}};
}

Figures memoryUsage(const MemStats& stats) {
    Figures figures{
        {qText(Fmt::bytesOfUnsigned(stats.used())), QStringLiteral(" of ") + qText(Fmt::bytesOfUnsigned(stats.total))}};
    // The swap piece appears only while swap is in use and is marked extra, so fitted drops it
    // first without an ellipsis.
    if (stats.swapUsed > 0) {
        figures.pieces << QStringLiteral(" · swap ") + qText(Fmt::bytesOfUnsigned(stats.swapUsed));
        figures.lastIsExtra = true;
    }
    return figures;
}

// With pieces A, B and an extra C where only A+B fits, the extra is dropped and A+B returned; if
// A+B does not fit either, the loop tries A…, then "…" alone, then nothing.
QString fitted(const Figures& figures, const QFontMetrics& metrics, int width) {
    const auto fits = [&](const QString& text) { return metrics.horizontalAdvance(text) <= width; };
    const auto leading = [&](qsizetype count) { return QStringList(figures.pieces.mid(0, count)).join(QString()); };
    qsizetype count = figures.pieces.size();
    if (fits(leading(count))) return leading(count);
    // The decrement also makes the ellipsis loop start below the extra piece, so the swap never
    // shows with an ellipsis.
    if (figures.lastIsExtra && count > 1 && fits(leading(--count))) return leading(count);
    const QString ellipsis(QChar(0x2026));
    for (qsizetype kept = count - 1; kept >= 1; --kept)
        if (fits(leading(kept) + ellipsis)) return leading(kept) + ellipsis;
    // A width too small even for the ellipsis gives an empty string.
    return fits(ellipsis) ? ellipsis : QString();
}

QString scanProgress(const std::string& status) { return status.empty() ? QStringLiteral("Scanning…") : qText(status); }

bool offersFindSpace(bool scanning, const std::optional<TimePoint>& lastScan) { return !scanning && !lastScan; }

}  // namespace harrowfen::StatusTexts
