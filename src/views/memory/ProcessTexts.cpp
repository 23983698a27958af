/*
 * Builds the English strings shown by the Memory screen, its quit bar, its confirmation dialog and
 * the process inspector, from counts, percentages, byte sizes, durations and process records. Each
 * public function is a pure formatter with no state, so calls may come in any order. The
 * anonymous-namespace helpers give the plural suffix, byte sizes through Fmt and a
 * locale-independent one-decimal number, and the public functions reuse them.
 */
#include "views/memory/ProcessTexts.h"

#include <QStringList>
#include <algorithm>
#include <charconv>

#include "model/Util.h"
#include "views/kit/Text.h"

namespace harrowfen::ProcessTexts {
namespace {

// Any count but 1 takes "es", so 0 gives "0 processes".
QString plural(std::int64_t count) { return count == 1 ? QString() : QStringLiteral("es"); }

QString bytes(std::uint64_t count) { return qText(Fmt::bytesOfUnsigned(count)); }

// One decimal as C's "%.1f" gives it (3.25 is "3.2"), whatever the locale.
QString oneDecimal(double value) {
    char buffer[400];  // room for the largest double in fixed notation
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 1);
    // If the conversion fails, the text falls back to "0.0" rather than showing a partial buffer.
    if (result.ec != std::errc()) return QStringLiteral("0.0");
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

}  // namespace

QString pid(std::int32_t pid) { return QStringLiteral("PID %1").arg(pid); }

QString processCount(std::int64_t count) { return QStringLiteral("%1 process%2").arg(count).arg(plural(count)); }

QString groupSubtitle(std::int64_t processCount, std::int32_t mainPid) {
    // One process shows its pid in place of a count, so a count of 1 with pid 412 gives "PID 412",
    // while 0 gives "0 processes".
    return processCount == 1 ? pid(mainPid) : QStringLiteral("%1 processes").arg(processCount);
}

QString cpuWithUnit(double cpu) { return oneDecimal(cpu) + "% CPU"; }

QString cpuPercent(double cpu) { return oneDecimal(cpu) + "%"; }

double usedFraction(const MemStats& stats) {
    if (stats.total == 0) return 0;
    // The cap keeps the fraction at 1 when used exceeds total.
    return std::min(1.0, static_cast<double>(stats.used()) / static_cast<double>(stats.total));
}

QString usedPercent(const MemStats& stats) {
    // The cast truncates toward zero, so a product that falls just short of a whole number, such
    // as 99.9, shows as 99.
    return QStringLiteral("%1%").arg(static_cast<int>(usedFraction(stats) * 100));
}

QString usedOfTotal(const MemStats& stats) { return bytes(stats.used()) + " used of " + bytes(stats.total); }

QString quitSelection(std::int64_t count, std::uint64_t estimate) {
    return QStringLiteral("%1 process%2 selected · ~").arg(count).arg(plural(count)) + bytes(estimate);
}

QString quitButton(std::int64_t count) { return QStringLiteral("Quit %1").arg(count); }

QString confirmTitle(std::int64_t count, bool force) {
    return (force ? QStringLiteral("Force quit %1 processes?") : QStringLiteral("Quit %1 processes?")).arg(count);
}

QString confirmMessage(bool force) {
    // Every quit is a signal on Linux: SIGTERM, which a program may handle,
    // or SIGKILL, which none can.
    return force ? QStringLiteral("Force quitting kills immediately — unsaved work in these apps is lost.")
                 : QStringLiteral(
                       "Each process is sent a terminate signal. Programs that handle it close cleanly; others end "
                       "at once, and unsaved work in them may be lost.");
}

QString confirmButton(bool force) { return force ? QStringLiteral("Force Quit") : QStringLiteral("Quit"); }

QString quitToast(std::int64_t ok, std::int64_t failed) {
    QString text = QStringLiteral("Quit %1 process%2").arg(ok).arg(plural(ok));
    // The failure clause appears only for one or more failures: ok 0 and failed 2 gives "Quit 0
    // processes, 2 couldn't be quit."
    if (failed >= 1) text += QStringLiteral(", %1 couldn't be quit").arg(failed);
    return text + ".";
}

QString runningTime(std::int64_t seconds) {
    struct Unit {
        std::int64_t seconds;
        const char* suffix;
    };
    constexpr Unit day{86'400, "d"}, hour{3'600, "h"}, minute{60, "m"}, second{1, "s"};
    // A negative duration is clamped to 0 and so shows as "0s".
    const std::int64_t e = std::max<std::int64_t>(seconds, 0);
    // Up to an hour: minutes and seconds; up to a day: hours and minutes; beyond: days and hours.
    const auto [large, small] = e < 3'601    ? std::pair{minute, second}
                                : e < 86'401 ? std::pair{hour, minute}
                                             : std::pair{day, hour};
    // Exactly 3600 seconds still counts as minutes and seconds, giving "60m". 3725 seconds picks
    // hours and minutes: big = 1, rest = 125 / 60 = 2, giving "1h 2m".
    const std::int64_t big = e / large.seconds;
    const std::int64_t rest = (e % large.seconds) / small.seconds;
    QStringList parts;
    if (big > 0) parts << QString::number(big) + large.suffix;
    // The small unit is kept when the large one is zero, so 45 gives "45s", while 120 gives "2m"
    // with no "0s". 90000 gives "1d 1h".
    if (rest > 0 || big == 0) parts << QString::number(rest) + small.suffix;
    return parts.join(' ');
}

QString executable(const ProcInfo& process) {
    const QString path = qText(process.path);
    // PathSource::executable falls through to the bare path, with no note.
    switch (process.pathSource) {
        case PathSource::commandLine:
            return path + QStringLiteral(" (from its command line)");
        case PathSource::processName:
            return path + QStringLiteral(" (its process name)");
        case PathSource::executableReplaced:
            return path + QStringLiteral(" (replaced or removed since it started)");
        case PathSource::executableElsewhere:
            return path + QStringLiteral(" (as the process sees its files; not the file here)");
        case PathSource::executable:
            break;
    }
    return path;
}

QString user(std::uint32_t uid, std::uint32_t currentUid) {
    // uid 0 is tested first, so root sees "root (system)" even when it is the current user.
    if (uid == 0) return QStringLiteral("root (system)");
    if (uid == currentUid) return QStringLiteral("you");
    return QStringLiteral("uid %1").arg(uid);
}

}  // namespace harrowfen::ProcessTexts
