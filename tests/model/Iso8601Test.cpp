/*
 * Tests parseInternetDateTime, which takes a strict internet date-time and returns a TimePoint, or
 * nothing. The accepted form has a whole-second time and a required Z or ±hh:mm zone. Valid cases
 * are compared as whole Unix seconds. Anything outside the format, the calendar or the clock's
 * range must come back empty.
 */
#include "model/Iso8601.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace harrowfen {
namespace {

// Truncates to whole seconds since the epoch; the result is negative for moments before it.
std::int64_t unixSeconds(const TimePoint& t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

TEST(Iso8601, ParsesInternetDateTimes) {
    struct Case {
        const char* text;
        std::int64_t seconds;
    };
    // Offsets are subtracted to reach UTC: 14:34:56+02:00 and 07:04:56-05:30 both give 12:34:56Z,
    // the same second as the case before them.
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2024-05-01T12:34:56Z", 1714566896},
        {"2024-05-01T14:34:56+02:00", 1714566896},
        {"2024-05-01T07:04:56-05:30", 1714566896},
        {"2024-02-29T00:00:00Z", 1709164800},  // leap day
        {"2000-02-29T23:59:59Z", 951868799},   // divisible by 400
        {"1969-12-31T23:59:59Z", -1},
        {"2025-01-01T00:30:00+01:00", 1735687800},  // offset crosses the year
    };
    for (const auto& c : cases) {
        const auto parsed = parseInternetDateTime(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        EXPECT_EQ(unixSeconds(*parsed), c.seconds) << c.text;
    }
}

TEST(Iso8601, DatesBeyondTheClocksRangeAreNone) {
    // The clock counts nanoseconds in 64 bits: about the years 1678 to 2261.
    for (const char* text :
         {"9999-12-31T23:59:59Z", "2263-01-01T00:00:00Z", "0000-01-01T00:00:00Z", "1677-01-01T00:00:00+01:00"})
        EXPECT_FALSE(parseInternetDateTime(text).has_value()) << text;
    // The 64-bit nanosecond maximum is about 9,223,372,036 seconds, so 9,214,646,399 still fits.
    const auto late = parseInternetDateTime("2261-12-31T23:59:59Z");
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(unixSeconds(*late), 9214646399);
}

TEST(Iso8601, RejectsEverythingElse) {
    // Only ASCII digits, an upper-case T and Z, two-digit fields joined by colons, and real
    // calendar days pass. Leap years follow the 4, 100 and 400 rule.
    const char* bad[] = {
        "",
        "2024-05-01",
        "2024-05-01T12:34:56",       // no zone
        "2024-05-01T12:34:56.123Z",  // fractional seconds
        "2024-05-01 12:34:56Z",
        "2024-05-01t12:34:56Z",
        "2024-05-01T12:34:56z",
        "2024-05-01T12:34Z",
        "24-05-01T12:34:56Z",
        "2024-5-01T12:34:56Z",
        "20240501T123456Z",
        "2023-02-29T00:00:00Z",  // not a leap year
        "1900-02-29T00:00:00Z",
        "2024-13-01T00:00:00Z",
        "2024-00-01T00:00:00Z",
        "2024-04-31T00:00:00Z",
        "2024-05-01T24:00:00Z",
        "2024-05-01T12:60:00Z",
        "2024-05-01T12:34:60Z",
        "2024-05-01T12:34:56+0200",
        "2024-05-01T12:34:56+02",
        "2024-05-01T12:34:56+24:00",
        "2024-05-01T12:34:56+02:60",
        "2024-05-01T12:34:56Z ",
        " 2024-05-01T12:34:56Z",
        "2024-05-01T12:34:56ZZ",
        "+024-05-01T12:34:56Z",
        "2024-05-01T12:34:56\xef\xbc\xba",  // full-width Z
        "\xd9\xa2"
        "024-05-01T12:34:56Z",  // a non-ASCII digit
    };
    for (const char* text : bad) EXPECT_FALSE(parseInternetDateTime(text).has_value()) << text;
}

TEST(Iso8601, TextWithEmbeddedNulIsRejected) {
    // The string's length includes the NUL after Z, so the parser must look at all 21 characters
    // instead of stopping at the NUL.
    const std::string text("2024-05-01T12:34:56Z\0", 21);
    EXPECT_FALSE(parseInternetDateTime(text).has_value());
}

}  // namespace
}  // namespace harrowfen
