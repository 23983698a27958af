/*
 * Parses RFC 3339 text by fixed character positions. Six digit fields are read first, then the
 * separators, field ranges and calendar date are checked. Then the zone suffix is read and the
 * result is shifted to UTC. The helpers check bounds on every read, so short input fails instead
 * of reading past the end.
 */
#include "model/Iso8601.h"

#include <chrono>

namespace harrowfen {

namespace {

// Exactly `count` ASCII digits at `pos`; -1 otherwise.
int digits(std::string_view text, std::size_t pos, std::size_t count) {
    // With "2023-01", asking for 2 digits at position 8 returns -1 here instead of reading out of
    // range.
    if (pos + count > text.size()) return -1;
    int value = 0;
    for (std::size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return -1;
        // At most four digits are read, so value stays at or below 9999.
        value = value * 10 + (c - '0');
    }
    return value;
}

bool charAt(std::string_view text, std::size_t pos, char expected) {
    return pos < text.size() && text[pos] == expected;
}

}  // namespace

std::optional<TimePoint> parseInternetDateTime(std::string_view text) {
    using namespace std::chrono;
    // 0123456789012345678
    // YYYY-MM-DDTHH:MM:SS then Z or ±HH:MM
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    // The seconds field occupies positions 17 and 18, so any text shorter than 19 characters fails
    // here.
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
    if (!charAt(text, 4, '-') || !charAt(text, 7, '-') || !charAt(text, 10, 'T') || !charAt(text, 13, ':') ||
        !charAt(text, 16, ':'))
        return std::nullopt;
    // A leap second of 60 is refused. Month and day ranges are left to date.ok().
    if (hour > 23 || minute > 59 || second > 59) return std::nullopt;

    const year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                              std::chrono::day{static_cast<unsigned>(day)}};
    // ok() refuses month 0 or 13 and days past the end of the month. 2023-02-29 fails; 2024-02-29
    // passes.
    if (!date.ok()) return std::nullopt;

    int offsetMinutes = 0;
    // Reaching here means the text has at least 19 characters. A suffix such as ".5Z" or "Z "
    // matches no branch below and is refused.
    const std::string_view zone = text.substr(19);
    if (zone == "Z") {
        offsetMinutes = 0;
    } else if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && zone[3] == ':') {
        const int offsetHours = digits(zone, 1, 2);
        const int offsetMins = digits(zone, 4, 2);
        if (offsetHours < 0 || offsetMins < 0 || offsetHours > 23 || offsetMins > 59) return std::nullopt;
        // "-05:30" gives -330.
        offsetMinutes = (offsetHours * 60 + offsetMins) * (zone[0] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }

    const sys_seconds local = sys_days{date} + hours{hour} + minutes{minute} + seconds{second};
    // Subtracting the offset turns local time into UTC. 10:00 at +02:00 becomes 08:00; 10:00 at
    // -05:30 (offset -330) becomes 15:30.
    const sys_seconds utc = local - minutes{offsetMinutes};
    // The clock counts nanoseconds in 64 bits (about 1678 to 2261): a date
    // outside that range cannot be represented, and converting it would overflow.
    constexpr seconds kLatest = duration_cast<seconds>(TimePoint::max().time_since_epoch());
    constexpr seconds kEarliest = duration_cast<seconds>(TimePoint::min().time_since_epoch());
    // The range is checked in seconds before the cast to nanoseconds, which could not hold the
    // value.
    if (utc.time_since_epoch() > kLatest || utc.time_since_epoch() < kEarliest) return std::nullopt;
    return time_point_cast<TimePoint::duration>(utc);
}

}  // namespace harrowfen
