/*
 * Table tests for the text formatters in Fmt: byte counts in decimal units, paths shown relative
 * to a home folder, and the distance between two moments in words. Each case prints its input on
 * failure, so the failing table row is easy to find.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>

#include "model/Util.h"
#include "support/TempFolder.h"

using namespace harrowfen;

// Units step by 1,000. KB shows no decimals, MB one, and GB and up two, with trailing zeros
// dropped, so 1,200,000,000 gives 1.2 GB and 1,234,567,890 gives 1.23 GB. A count that rounds to
// 1,000 of one unit moves to the next unit.
TEST(Fmt, Bytes) {
    struct Case {
        std::int64_t count;
        const char* text;
    };
    const Case cases[] = {
        {0, "Zero KB"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {532, "532 bytes"},
        {999, "999 bytes"},
        {1'000, "1 KB"},
        {1'499, "1 KB"},
        {1'500, "2 KB"},
        {500'000, "500 KB"},
        {999'499, "999 KB"},
        {999'500, "1 MB"},  // rounds to 1,000 KB: shown in the next unit
        {1'000'000, "1 MB"},
        {1'234'567, "1.2 MB"},
        {1'250'000, "1.3 MB"},
        {10'000'000, "10 MB"},
        {999'949'999, "999.9 MB"},
        {999'950'000, "1 GB"},
        {1'200'000'000, "1.2 GB"},
        {1'234'567'890, "1.23 GB"},
        {1'205'000'000, "1.21 GB"},
        {27'300'000'000, "27.3 GB"},
        {100'000'000'000, "100 GB"},
        {2'500'000'000'000, "2.5 TB"},
        {3'000'000'000'000'000, "3 PB"},
        {std::numeric_limits<std::int64_t>::max(), "9.22 EB"},
        {-1'234'567, "-1.2 MB"},
        {std::numeric_limits<std::int64_t>::min(), "-9.22 EB"},
    };
    for (const Case& c : cases) EXPECT_EQ(Fmt::bytes(c.count), c.text) << c.count;

    // The unsigned maximum would be about 18.4 EB, yet it prints like the signed maximum, so
    // larger values are capped there.
    EXPECT_EQ(Fmt::bytesOfUnsigned(std::numeric_limits<std::uint64_t>::max()),
              Fmt::bytes(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(Fmt::bytesOfUnsigned(1'234'567), "1.2 MB");
}

TEST(Fmt, DisplayPath) {
    struct Case {
        const char* path;
        const char* home;
        const char* text;
    };
    // The home prefix is replaced by a tilde wherever the path starts with it, with no check for a
    // separator after it. An empty home changes nothing.
    const Case cases[] = {
        {"/Users/ann/Downloads/a.dmg", "/Users/ann", "~/Downloads/a.dmg"},
        {"/Users/ann", "/Users/ann", "~"},
        {"/Users/anna/x", "/Users/ann", "~a/x"},  // plain prefix, no separator check
        {"/Applications/X.app", "/Users/ann", "/Applications/X.app"},
        {"/Users/an", "/Users/ann", "/Users/an"},
        {"/Users/ann/x", "", "/Users/ann/x"},  // no home folder
        {"", "/Users/ann", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Fmt::displayPath(c.path, c.home), c.text) << c.path;
}

// Counts are truncated to whole units: 90 minutes is 1 hour and 13 days is 1 week. Less than a
// second reads as now, and future moments read with "in".
TEST(Fmt, Relative) {
    using namespace std::chrono;
    const TimePoint now = sys_days{2026y / 3 / 14} + 12h;
    struct Case {
        TimePoint date;
        const char* text;
    };
    const Case cases[] = {
        {now, "now"},
        {now - milliseconds(400), "now"},
        {now - seconds(1), "1 second ago"},
        {now - seconds(59), "59 seconds ago"},
        {now - minutes(5), "5 minutes ago"},
        {now - minutes(90), "1 hour ago"},
        {now - hours(23), "23 hours ago"},
        {now - hours(24), "1 day ago"},
        {now + hours(48), "in 2 days"},
        {now - days(13), "1 week ago"},
        {now - days(45), "1 month ago"},
        {now + days(400), "in 1 year"},
        {now - days(365 * 3), "3 years ago"},
        {TimePoint::min(), "348 years ago"},  // no overflow at the clock's limits
    };
    // The earliest TimePoint is about 292 years before the epoch and the fixed moment about 56
    // years after it, which gives 348 years.
    for (const Case& c : cases) EXPECT_EQ(Fmt::relative(c.date, now), c.text);
    // No date at all yields a fixed placeholder string instead of a time.
    EXPECT_EQ(Fmt::relative(std::nullopt, now), "\xE2\x80\x94");
}
