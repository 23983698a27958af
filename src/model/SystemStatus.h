#pragma once
// Snapshots of the disk that holds the home folder and of the machine's memory,
// with the derived values every screen presents them by. Both snapshots keep no
// state, never fail (what cannot be read is 0, pressure normal) and may be taken
// on any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/Models.h"

namespace harrowfen {

enum class AlertLevel { normal, warning, critical };

// normal green, warning orange, critical red.
NamedColor color(AlertLevel level);

// Disk alert thresholds, decimal bytes and fractions of the total.
inline constexpr std::int64_t diskCriticalBytes = 10'000'000'000;  // under this left: critical
inline constexpr std::int64_t diskWarningBytes = 25'000'000'000;   // under this left: warning
inline constexpr double diskCriticalRatio = 0.05;
inline constexpr double diskWarningRatio = 0.10;

struct DiskStatus {
    std::int64_t total = 0;      // capacity; 0 when it cannot be read
    std::int64_t available = 0;  // space available for use: shown as free, tested by level()
    std::int64_t free = 0;       // plain free space

    // A volume whose capacity could not be read (total <= 0) never alerts.
    AlertLevel level() const;
    // 0 when total < 1; else max(total - available, 0) / total.
    double usedFraction() const;

    // statvfs of the file system of `home` (SystemContext::home; "/" when
    // it is empty: no home folder); all 0 when that fails.
    static DiskStatus ofHome(const std::string& home);
    static DiskStatus of(const std::string& path);

    bool operator==(const DiskStatus&) const = default;
};

// Memory-pressure thresholds on the kernel's pressure-stall averages over the
// last 10 s (percent of time tasks stalled on memory).
inline constexpr double pressureCriticalFullAvg10 = 10.0;  // all tasks stalled 10% of the time
inline constexpr double pressureElevatedSomeAvg10 = 5.0;   // some task stalled 5% of the time

struct MemStats {
    static constexpr std::int32_t pressureNormal = 1;
    static constexpr std::int32_t pressureElevated = 2;
    static constexpr std::int32_t pressureCritical = 4;

    std::uint64_t total = 0;       // installed memory
    std::uint64_t app = 0;         // anonymous memory of processes (AnonPages)
    std::uint64_t wired = 0;       // kernel stacks, page tables, unreclaimable slab
    std::uint64_t compressed = 0;  // zswap pool
    std::uint64_t cached = 0;      // page cache and buffers
    std::uint64_t free = 0;
    std::uint64_t swapUsed = 0;
    std::int32_t pressure = pressureNormal;

    // app + wired + compressed, saturating.
    std::uint64_t used() const;
    // "Critical" for 4, "Elevated" for 2, "Normal" for anything else.
    std::string_view pressureLabel() const;
    NamedColor pressureColor() const;

    // Pure: the figures from the texts of /proc/meminfo and /proc/pressure/memory.
    // A missing meminfo text gives 0 for every part and for swap; a missing or
    // unparsable pressure text gives pressureNormal.
    static MemStats fromTexts(std::uint64_t physicalMemory, std::optional<std::string_view> meminfo,
                              std::optional<std::string_view> pressure);
    static MemStats current(const std::string& procRoot = "/proc");

    bool operator==(const MemStats&) const = default;
};

}  // namespace harrowfen
