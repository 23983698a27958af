/*
 * Stateless text and arithmetic helpers shared by the platform readers.
 */
#include "platform/TextParts.h"

#include <limits>

namespace harrowfen::platform {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view space = " \t\r\n";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    // A last non-space always exists once a first does; for "  ab \n" first is 2 and last is 3,
    // giving length 2.
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // Testing a against max - b avoids forming the overflowing sum; for the signed form b must not
    // be negative.
    return a > max - b ? max : a + b;
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    return a > max - b ? max : a + b;
}

bool isDotOrDotDot(const char* name) {
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

}  // namespace harrowfen::platform
