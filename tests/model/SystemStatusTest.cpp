/*
 * Checks the disk and memory status figures. DiskStatus turns total and available bytes into an
 * alert level, a colour and a used fraction, and reads a real volume. Block counts become
 * saturated byte capacities. Meminfo text is parsed into byte counters, and pressure text is
 * mapped to a level. MemStats::fromTexts combines installed memory with those two texts, and
 * MemStats::current reads the same texts from a proc-style folder.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "model/SystemStatus.h"
#include "platform/MemoryInfo.h"
#include "platform/Volume.h"
#include "support/TempFolder.h"

using namespace harrowfen;

namespace {
constexpr std::uint64_t KiB = 1024;
constexpr std::uint64_t u64max = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t i64max = std::numeric_limits<std::int64_t>::max();
}  // namespace

TEST(DiskStatus, LevelAndUsedFraction) {
    struct Case {
        std::int64_t total, available;
        AlertLevel level;
        double used;
    };
    // The cases pin the rules. Under 5% free is critical, and so is 9 GB left even at 9%. Under
    // 10% or under 25 GB is a warning, and exactly 5% or 10% takes the milder level. The used
    // fraction is 1 - available/total, for example 1 - 11.4/494 = 0.976923. A non-positive total
    // or available above total gives 0, and the last case, 1 - (-1) = 2.0, must be reached without
    // overflowing total - available.
    const Case cases[] = {
        {0, 0, AlertLevel::normal, 0.0},  // failed query
        {-5, 0, AlertLevel::normal, 0.0},
        {494'000'000'000, 11'400'000'000, AlertLevel::critical, 0.976923},  // ratio ~0.023
        {200'000'000'000, 24'000'000'000, AlertLevel::warning, 0.88},       // ratio 0.12 but < 25 GB
        {200'000'000'000, 25'000'000'000, AlertLevel::normal, 0.875},
        {100'000'000'000, 9'000'000'000, AlertLevel::critical, 0.91},       // < 10 GB left
        {500'000'000'000, 40'000'000'000, AlertLevel::warning, 0.92},       // ratio 0.08
        {1'000'000'000'000, 50'000'000'000, AlertLevel::warning, 0.95},     // ratio exactly 0.05
        {1'000'000'000'000, 100'000'000'000, AlertLevel::normal, 0.90},     // ratio exactly 0.10
        {300'000'000'000, 10'000'000'000, AlertLevel::critical, 0.966667},  // 10 GB, ratio 0.033
        {50'000'000'000, 60'000'000'000, AlertLevel::normal, 0.0},          // available > total
        {i64max, -i64max, AlertLevel::critical, 2.0},                       // no overflow
    };
    for (const Case& c : cases) {
        DiskStatus status{c.total, c.available, c.available};
        EXPECT_EQ(status.level(), c.level) << c.total << " / " << c.available;
        EXPECT_NEAR(status.usedFraction(), c.used, 1e-6) << c.total << " / " << c.available;
    }
    EXPECT_EQ(color(AlertLevel::normal), NamedColor::green);
    EXPECT_EQ(color(AlertLevel::warning), NamedColor::orange);
    EXPECT_EQ(color(AlertLevel::critical), NamedColor::red);
}

TEST(DiskStatus, ReadsTheVolumeAndGivesZerosWhenItCannot) {
    harrowfen::testing::TempFolder tmp;
    DiskStatus status = DiskStatus::of(tmp.path());
    EXPECT_GT(status.total, 0);
    EXPECT_GE(status.available, 0);
    EXPECT_LE(status.available, status.total);
    EXPECT_EQ(status.free, status.available);
    // A missing or empty path yields the all-zero status, which the first case shows reads as
    // normal with 0 used.
    EXPECT_EQ(DiskStatus::of(tmp / "missing"), DiskStatus{});
    EXPECT_EQ(DiskStatus::of(""), DiskStatus{});

    EXPECT_EQ(DiskStatus::ofHome(tmp.path()).total, status.total);
    // With an empty home, the root volume is measured instead.
    EXPECT_EQ(DiskStatus::ofHome("").total, DiskStatus::of("/").total);
}

TEST(VolumeCapacity, BlockProductsSaturate) {
    using platform::volumeCapacityFromBlocks;
    // Example: 1000 × 4096 = 4,096,000 total and 250 × 4096 = 1,024,000 available. Products past
    // the int64 range are held at its maximum, and a block size of 0 gives zeros.
    EXPECT_EQ(volumeCapacityFromBlocks(1000, 250, 4096), (platform::VolumeCapacity{4'096'000, 1'024'000}));
    EXPECT_EQ(volumeCapacityFromBlocks(u64max, u64max / 2, 4096), (platform::VolumeCapacity{i64max, i64max}));
    EXPECT_EQ(volumeCapacityFromBlocks(7, 3, 0), (platform::VolumeCapacity{0, 0}));
}

TEST(MemStats, DerivedMembers) {
    MemStats stats;
    stats.app = 4;
    stats.wired = 5;
    stats.compressed = 6;
    stats.cached = 100;
    // Used is app + wired + compressed = 4 + 5 + 6 = 15, leaving the 100 cached out.
    EXPECT_EQ(stats.used(), 15u);
    stats.app = u64max;
    EXPECT_EQ(stats.used(), u64max);  // saturates, never wraps

    struct Case {
        std::int32_t pressure;
        std::string_view label;
        NamedColor color;
    };
    // Only codes 2 and 4 map to Elevated and Critical; 0, 1, 3 and -1 all read as Normal and
    // green.
    const Case cases[] = {{0, "Normal", NamedColor::green},    {1, "Normal", NamedColor::green},
                          {2, "Elevated", NamedColor::orange}, {3, "Normal", NamedColor::green},
                          {4, "Critical", NamedColor::red},    {-1, "Normal", NamedColor::green}};
    for (const Case& c : cases) {
        stats.pressure = c.pressure;
        EXPECT_EQ(stats.pressureLabel(), c.label) << c.pressure;
        EXPECT_EQ(stats.pressureColor(), c.color) << c.pressure;
    }
}

TEST(Meminfo, ParsesTheFieldsInBytesAndIgnoresGarbage) {
    // Values in kB are multiplied by 1024. A non-number or another unit gives 0, an overflowing
    // value saturates, a line without a colon is skipped, a CRLF ending is accepted, and a bare
    // number is still read as kB.
    const std::string text =
        "MemTotal:       1000 kB\n"
        "MemFree:          20 kB\n"
        "Cached:  abc kB\n"                          // not a number: 0
        "Buffers:  12 MB\n"                          // unknown unit: 0
        "AnonPages:   99999999999999999999999 kB\n"  // saturates
        "KernelStack 7 kB\n"                         // no colon: ignored
        "PageTables:   3 kB\r\n"
        "garbage line without anything\n"
        "SUnreclaim:     5";  // no unit, no final newline
    platform::MeminfoCounters c = platform::parseMeminfo(text);
    EXPECT_EQ(c.memTotal, 1000 * KiB);
    EXPECT_EQ(c.memFree, 20 * KiB);
    EXPECT_EQ(c.cached, 0u);
    EXPECT_EQ(c.buffers, 0u);
    EXPECT_EQ(c.anonPages, u64max);
    EXPECT_EQ(c.kernelStack, 0u);
    EXPECT_EQ(c.pageTables, 3 * KiB);
    EXPECT_EQ(c.sUnreclaim, 5 * KiB);
    // An empty text and binary junk both yield all-zero counters.
    EXPECT_EQ(platform::parseMeminfo(""), platform::MeminfoCounters{});
    EXPECT_EQ(platform::parseMeminfo("\x01\xff\n::\n:"), platform::MeminfoCounters{});
}

TEST(Pressure, LevelFromTheTenSecondAverages) {
    struct Case {
        std::optional<std::string_view> text;
        std::int32_t level;
    };
    // Only the avg10 figures decide the level. A "some" avg10 of 5.00 is elevated where 4.99 is
    // not, a "full" 9.99 alone stays normal, and "full" 12.5 is critical even without a "some"
    // line. A high avg60 with no avg10, nan, inf, trailing letters or an empty number all read as
    // normal.
    const Case cases[] = {
        {std::nullopt, MemStats::pressureNormal},  // no pressure file
        {"", MemStats::pressureNormal},
        {"some avg10=0.00 avg60=0.00 avg300=0.00 total=0\n"
         "full avg10=0.00 avg60=0.00 avg300=0.00 total=0\n",
         MemStats::pressureNormal},
        {"some avg10=4.99 avg60=9 avg300=9 total=1\nfull avg10=9.99 avg60=0 avg300=0 total=0\n",
         MemStats::pressureNormal},
        {"some avg10=5.00 avg60=0 avg300=0 total=1\nfull avg10=0.00 avg60=0 avg300=0 total=0\n",
         MemStats::pressureElevated},
        {"some avg10=50.00 avg60=0 avg300=0 total=1\nfull avg10=10.00 avg60=0 avg300=0 total=0\n",
         MemStats::pressureCritical},
        {"full avg10=12.5 avg60=0 avg300=0 total=0", MemStats::pressureCritical},  // no some line
        {"some avg10=nan avg60=0\nfull avg10=inf avg60=0\n", MemStats::pressureNormal},
        {"some avg10=7x avg60=0\nfull avg10= avg60=0\n", MemStats::pressureNormal},
        {"some avg60=50.0\n", MemStats::pressureNormal},
        {"garbage\n\x01\x02", MemStats::pressureNormal},
    };
    // Installed memory is 0 and meminfo is absent here, so only the pressure text varies.
    for (const Case& c : cases)
        EXPECT_EQ(MemStats::fromTexts(0, std::nullopt, c.text).pressure, c.level)
            << (c.text ? std::string(*c.text) : std::string("<missing>"));
}

TEST(MemStats, FiguresFromMeminfo) {
    const std::string meminfo =
        "MemFree: 100 kB\nBuffers: 10 kB\nCached: 20 kB\nAnonPages: 300 kB\nKernelStack: 1 kB\n"
        "PageTables: 2 kB\nSUnreclaim: 4 kB\nSwapTotal: 50 kB\nSwapFree: 80 kB\n";
    // Traced: app is AnonPages 300; wired is KernelStack + PageTables + SUnreclaim = 1 + 2 + 4 =
    // 7; cached is Buffers + Cached = 10 + 20 = 30; free is MemFree 100 (all in KiB).
    MemStats stats = MemStats::fromTexts(8 * KiB * KiB, meminfo, std::nullopt);
    EXPECT_EQ(stats.total, 8 * KiB * KiB);
    EXPECT_EQ(stats.app, 300 * KiB);
    EXPECT_EQ(stats.wired, 7 * KiB);
    EXPECT_EQ(stats.compressed, 0u);  // no Zswap line
    EXPECT_EQ(stats.cached, 30 * KiB);
    EXPECT_EQ(stats.free, 100 * KiB);
    EXPECT_EQ(stats.swapUsed, 0u);  // free above total: saturates at 0
    EXPECT_EQ(stats.pressure, MemStats::pressureNormal);

    // Unreadable meminfo: every part is 0 but the installed memory stays.
    MemStats unreadable = MemStats::fromTexts(123, std::nullopt, std::nullopt);
    EXPECT_EQ(unreadable, (MemStats{123, 0, 0, 0, 0, 0, 0, MemStats::pressureNormal}));
    EXPECT_EQ(unreadable.used(), 0u);
}

TEST(MemStats, ReadsAProcFolder) {
    // The fixture folder supplies meminfo and pressure text, while total comes from
    // physicalMemory() rather than from the fixture.
    MemStats stats = MemStats::current(HARROWFEN_FIXTURES "/proc");
    EXPECT_EQ(stats.total, platform::physicalMemory());
    EXPECT_EQ(stats.app, 4'000'000 * KiB);
    EXPECT_EQ(stats.wired, 400'000 * KiB);
    EXPECT_EQ(stats.compressed, 50'000 * KiB);
    EXPECT_EQ(stats.cached, 3'200'000 * KiB);
    EXPECT_EQ(stats.free, 1'000'000 * KiB);
    EXPECT_EQ(stats.swapUsed, 1'048'574 * KiB);
    EXPECT_EQ(stats.pressure, MemStats::pressureElevated);

    harrowfen::testing::TempFolder empty;
    // A folder with no files gives zero counters and normal pressure instead of failing.
    MemStats none = MemStats::current(empty.path());
    EXPECT_EQ(none.app, 0u);
    EXPECT_EQ(none.swapUsed, 0u);
    EXPECT_EQ(none.pressure, MemStats::pressureNormal);

    // With no argument, the live system is read.
    MemStats live = MemStats::current();
    EXPECT_GT(live.total, 0u);
}
