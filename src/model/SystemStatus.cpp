/*
 * Derives alert levels, colours and labels from disk and memory snapshots. DiskStatus::of reads a
 * volume's capacity, and level() and usedFraction() judge it. MemStats::current reads the meminfo
 * and pressure texts, and fromTexts turns them into figures, so the parsing can also run on text
 * that is handed in. Unreadable sources leave fields at 0 and pressure normal.
 */
#include "model/SystemStatus.h"

#include <algorithm>
#include <limits>

#include "platform/MemoryInfo.h"
#include "platform/TextParts.h"
#include "platform/Volume.h"

namespace harrowfen {

namespace {

using platform::saturatingAdd;

std::uint64_t saturatingSub(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; }

// The full average is tested first, so it wins: full 12 and some 3 give critical, while full 2 and
// some 6 give elevated. An average that could not be read counts as not reached.
std::int32_t pressureLevel(const platform::PressureAverages& averages) {
    if (averages.fullAvg10 && *averages.fullAvg10 >= pressureCriticalFullAvg10) return MemStats::pressureCritical;
    if (averages.someAvg10 && *averages.someAvg10 >= pressureElevatedSomeAvg10) return MemStats::pressureElevated;
    return MemStats::pressureNormal;
}

}  // namespace

NamedColor color(AlertLevel level) {
    switch (level) {
        case AlertLevel::warning:
            return NamedColor::orange;
        case AlertLevel::critical:
            return NamedColor::red;
        case AlertLevel::normal:
            break;
    }
    // Reached for normal and for any value outside the enumerators.
    return NamedColor::green;
}

AlertLevel DiskStatus::level() const {
    if (total <= 0) return AlertLevel::normal;
    // The absolute floor comes before the ratio, so 8 GB left is critical on any volume. For
    // example, 24 GB of 200 GB is a ratio of 0.12 but under 25 GB, so warning; 30 GB of 500 GB is
    // 0.06, warning; 20 GB of 1 TB is 0.02, critical.
    if (available < diskCriticalBytes) return AlertLevel::critical;
    const double ratio = static_cast<double>(available) / static_cast<double>(total);
    if (ratio < diskCriticalRatio) return AlertLevel::critical;
    if (ratio < diskWarningRatio || available < diskWarningBytes) return AlertLevel::warning;
    return AlertLevel::normal;
}

double DiskStatus::usedFraction() const {
    if (total < 1) return 0.0;
    // In double: total - available cannot overflow there.
    const double used = std::max(static_cast<double>(total) - static_cast<double>(available), 0.0);
    return used / static_cast<double>(total);
}

DiskStatus DiskStatus::of(const std::string& path) {
    DiskStatus status;
    if (auto capacity = platform::volumeCapacity(path)) {
        status.total = capacity->total;
        // Linux has no separate "important use" figure: what an unprivileged
        // user may still write is both.
        status.available = capacity->available;
        status.free = capacity->available;
    }
    return status;
}

DiskStatus DiskStatus::ofHome(const std::string& home) { return of(home.empty() ? std::string("/") : home); }

std::uint64_t MemStats::used() const { return saturatingAdd(saturatingAdd(app, wired), compressed); }

std::string_view MemStats::pressureLabel() const {
    if (pressure == pressureCritical) return "Critical";
    if (pressure == pressureElevated) return "Elevated";
    return "Normal";
}

NamedColor MemStats::pressureColor() const {
    if (pressure == pressureCritical) return NamedColor::red;
    if (pressure == pressureElevated) return NamedColor::orange;
    return NamedColor::green;
}

MemStats MemStats::fromTexts(std::uint64_t physicalMemory, std::optional<std::string_view> meminfo,
                             std::optional<std::string_view> pressure) {
    MemStats stats;
    stats.total = physicalMemory;
    if (meminfo) {
        const platform::MeminfoCounters c = platform::parseMeminfo(*meminfo);
        // AnonPages is one counter, not a difference, so it cannot go below zero.
        stats.app = c.anonPages;
        stats.wired = saturatingAdd(saturatingAdd(c.kernelStack, c.pageTables), c.sUnreclaim);
        stats.compressed = c.zswap;
        stats.cached = saturatingAdd(c.cached, c.buffers);
        stats.free = c.memFree;
        // Gives 0 rather than wrapping when SwapFree reads above SwapTotal.
        stats.swapUsed = saturatingSub(c.swapTotal, c.swapFree);
    }
    if (pressure) stats.pressure = pressureLevel(platform::parsePressure(*pressure));
    return stats;
}

MemStats MemStats::current(const std::string& procRoot) {
    // The texts live in these locals while fromTexts reads views into them, so they must outlive
    // that call.
    const std::optional<std::string> meminfo = platform::readMeminfoText(procRoot);
    const std::optional<std::string> pressure = platform::readMemoryPressureText(procRoot);
    return fromTexts(platform::physicalMemory(), meminfo ? std::optional<std::string_view>(*meminfo) : std::nullopt,
                     pressure ? std::optional<std::string_view>(*pressure) : std::nullopt);
}

}  // namespace harrowfen
