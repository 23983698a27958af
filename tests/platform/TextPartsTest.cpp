/*
 * Tests small text helpers. wholeNumber accepts only plain decimal digits that fit its type.
 * forEachLine splits on "\n" alone, keeps "\r" and empty inner lines, and adds no empty line after
 * a final newline. trimmed removes surrounding spaces, tabs, "\r" and "\n". saturatingAdd clamps
 * at the type's maximum. isDotOrDotDot matches exactly "." and "..".
 */
#include "platform/TextParts.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using namespace harrowfen::platform;

TEST(TextParts, WholeNumbersAreDigitsOnlyAndInRange) {
    EXPECT_EQ(wholeNumber<std::uint64_t>("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(wholeNumber<std::uint32_t>("4294967295"), 4294967295u);
    // 18446744073709551616 is one more than the largest 64-bit value, so it overflows and is
    // refused, not wrapped.
    for (const char* text : {"", "+1", "-1", " 1", "1 ", "1x", "0x10", "18446744073709551616"})
        EXPECT_EQ(wholeNumber<std::uint64_t>(text), std::nullopt) << text;
    // The same digits are checked against each type's own range: this is one over the 32-bit
    // maximum.
    EXPECT_EQ(wholeNumber<std::uint32_t>("4294967296"), std::nullopt);
}

TEST(TextParts, LinesTrimsAndSums) {
    std::vector<std::string> lines;
    forEachLine("a\n\nb c\r\nlast", [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "", "b c\r", "last"}));
    lines.clear();
    forEachLine("only\n", [&](std::string_view line) { lines.emplace_back(line); });
    EXPECT_EQ(lines, std::vector<std::string>{"only"});

    EXPECT_EQ(trimmed(" \t a b \r\n"), "a b");
    EXPECT_EQ(trimmed(" \t\r\n"), "");

    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    // max - 1 + 5 would go past the maximum, so the result stops at max instead of wrapping
    // negative.
    EXPECT_EQ(saturatingAdd(max - 1, std::int64_t{5}), max);
    EXPECT_EQ(saturatingAdd(std::int64_t{2}, std::int64_t{3}), 5);
    EXPECT_EQ(saturatingAdd(std::numeric_limits<std::uint64_t>::max(), std::uint64_t{1}),
              std::numeric_limits<std::uint64_t>::max());

    EXPECT_TRUE(isDotOrDotDot(".") && isDotOrDotDot(".."));
    EXPECT_FALSE(isDotOrDotDot("...") || isDotOrDotDot(".a") || isDotOrDotDot("") || isDotOrDotDot("a"));
}
