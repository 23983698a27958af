#pragma once
// Small pure helpers for the texts and figures the platform readers take
// apart: one copy each, for every reader.

#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string_view>

namespace harrowfen::platform {

// `text` without leading and trailing spaces, tabs, carriage returns and line feeds.
std::string_view trimmed(std::string_view text);

// Decimal digits only (no sign, no spaces) whose value fits in T; none otherwise.
template <std::unsigned_integral T>
std::optional<T> wholeNumber(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// Calls fn(line) for each line of `text`, without its "\n"; a final line
// without "\n" counts, a final "\n" adds no empty line.
template <class Fn>
void forEachLine(std::string_view text, Fn&& fn) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        fn(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

// a + b, held at the type's largest value instead of overflowing (the signed
// form is for non-negative figures such as sizes).
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);
std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b);

// "." or "..": a folder entry that names no child.
bool isDotOrDotDot(const char* name);

}  // namespace harrowfen::platform
