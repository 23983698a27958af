#include <array>
#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include "model/Util.h"

namespace harrowfen::Fmt {

namespace {

struct Unit {
    const char* name;
    int decimals;
};

// Decimal units (1 KB = 1,000 bytes); each level's precision is fixed.
constexpr std::array<Unit, 6> kUnits = {{
    {"KB", 0},
    {"MB", 1},
    {"GB", 2},
    {"TB", 2},
    {"PB", 2},
    {"EB", 2},
}};

constexpr std::uint64_t pow10(int exponent) {
    std::uint64_t value = 1;
    for (int i = 0; i < exponent; ++i) value *= 10;
    return value;
}

// `scaled` holds the value times 10^decimals; trailing zeros are dropped.
std::string decimalText(std::uint64_t scaled, int decimals) {
    std::string text = std::to_string(scaled / pow10(decimals));
    std::uint64_t fraction = scaled % pow10(decimals);
    if (fraction == 0) return text;
    std::string digits = std::to_string(fraction);
    digits.insert(0, static_cast<std::size_t>(decimals) - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    return text + "." + digits;
}

std::string magnitudeText(std::uint64_t count) {
    if (count == 1) return "1 byte";
    if (count < 1000) return std::to_string(count) + " bytes";
    for (std::size_t level = 0; level < kUnits.size(); ++level) {
        const Unit& unit = kUnits[level];
        const int exponent = 3 * static_cast<int>(level + 1) - unit.decimals;
        const std::uint64_t divisor = pow10(exponent);
        // Rounds half up; count <= 2^63, so adding half a divisor cannot overflow.
        const std::uint64_t scaled = (count + divisor / 2) / divisor;
        // 999,999 bytes rounds to 1,000 KB: that is shown as 1 MB.
        if (scaled < 1000 * pow10(unit.decimals) || level + 1 == kUnits.size())
            return decimalText(scaled, unit.decimals) + " " + unit.name;
    }
    return {};
}

}  // namespace

std::string bytes(std::int64_t count) {
    if (count == 0) return "Zero KB";
    if (count < 0) {
        // -(INT64_MIN) does not fit in int64; it does in uint64.
        const std::uint64_t magnitude = std::uint64_t{0} - static_cast<std::uint64_t>(count);
        std::string text = magnitudeText(magnitude);
        text.insert(text.begin(), '-');
        return text;
    }
    return magnitudeText(static_cast<std::uint64_t>(count));
}

std::string bytesOfUnsigned(std::uint64_t count) {
    constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return bytes(static_cast<std::int64_t>(count > kMax ? kMax : count));
}

std::string displayPath(std::string_view path, std::string_view home) {
    // A plain text prefix, without a separator check: with home /Users/ann,
    // /Users/anna/x shows as ~a/x.
    if (home.empty() || path.substr(0, home.size()) != home) return std::string(path);
    std::string text(1, '~');
    text.append(path.substr(home.size()));
    return text;
}

std::string relative(const std::optional<TimePoint>& date, TimePoint now) {
    if (!date) return "\u2014";
    // In double seconds: subtracting two far-apart nanosecond time points could overflow.
    using Seconds = std::chrono::duration<double>;
    const double then = std::chrono::duration_cast<Seconds>(date->time_since_epoch()).count();
    const double current = std::chrono::duration_cast<Seconds>(now.time_since_epoch()).count();
    const bool past = then < current;
    const auto delta = static_cast<std::int64_t>(past ? current - then : then - current);
    struct Step {
        std::int64_t seconds;
        const char* singular;
        const char* plural;
    };
    // Calendar-free approximations: a month is 30 days, a year 365.
    static constexpr std::array<Step, 7> kSteps = {{
        {365 * 86400, "year", "years"},
        {30 * 86400, "month", "months"},
        {7 * 86400, "week", "weeks"},
        {86400, "day", "days"},
        {3600, "hour", "hours"},
        {60, "minute", "minutes"},
        {1, "second", "seconds"},
    }};
    if (delta < 1) return "now";
    for (const Step& step : kSteps) {
        if (delta < step.seconds) continue;
        const std::int64_t n = delta / step.seconds;
        std::string amount = std::to_string(n) + " " + (n == 1 ? step.singular : step.plural);
        return past ? amount + " ago" : "in " + amount;
    }
    return "now";
}

}  // namespace harrowfen::Fmt
