/*
 * Checks the theme tables. Digits must have one width in every text role and weight, and every
 * named colour and colour role must have a light and a dark value. The appearance must also follow
 * the palette. Each colour check compares against magenta.
 */
#include <gtest/gtest.h>

#include <QFontMetricsF>

#include "views/kit/Theme.h"

namespace harrowfen::theme {
namespace {

// Each role and weight is built with monospaced digits; the advance of 1 to 9 must equal that of
// 0, in fractional pixels from QFontMetricsF.
TEST(Theme, MonospacedDigitsHaveOneWidthInEveryRole) {
    for (TextRole role : {TextRole::caption2, TextRole::caption, TextRole::callout, TextRole::body, TextRole::headline,
                          TextRole::title3, TextRole::title2, TextRole::title}) {
        for (QFont::Weight weight : {QFont::Normal, QFont::DemiBold, QFont::Bold}) {
            const QFontMetricsF metrics(font(role, weight, Digits::monospaced));
            const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
            for (char digit = '1'; digit <= '9'; ++digit) {
                EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QLatin1Char(digit)), zero)
                    << static_cast<int>(role) << " weight " << weight << " digit " << digit;
            }
        }
    }
}

// Each named colour goes through role(named); the light and dark window colours must also differ.
TEST(Theme, EveryNamedColourIsDefinedInBothAppearances) {
    for (NamedColor named : {NamedColor::blue, NamedColor::purple, NamedColor::teal, NamedColor::pink,
                             NamedColor::green, NamedColor::orange, NamedColor::red, NamedColor::gray}) {
        const QColor light = color(role(named), Appearance::light);
        const QColor dark = color(role(named), Appearance::dark);
        EXPECT_NE(light, QColor(Qt::magenta)) << colorName(named);
        EXPECT_NE(dark, QColor(Qt::magenta)) << colorName(named);
    }
    EXPECT_NE(color(ColorRole::window, Appearance::light), color(ColorRole::window, Appearance::dark));
}

TEST(Theme, EveryColourRoleIsInTheTable) {
    // A role missing from the table paints magenta.
    for (int r = 0; r <= static_cast<int>(ColorRole::gray); ++r) {
        // Walks every role numbered 0 through gray, in both appearances.
        for (Appearance appearance : {Appearance::light, Appearance::dark})
            EXPECT_NE(color(static_cast<ColorRole>(r), appearance), QColor(Qt::magenta)) << "role " << r;
    }
}

// Under the test's palette the current appearance is light. A window lightness below 128 on Qt's
// 0–255 scale marks dark, and above it marks light.
TEST(Theme, ThePaletteDecidesTheAppearance) {
    EXPECT_EQ(currentAppearance(), Appearance::light);
    EXPECT_LT(palette(Appearance::dark).color(QPalette::Window).lightness(), 128);
    EXPECT_GT(palette(Appearance::light).color(QPalette::Window).lightness(), 128);
}

}  // namespace
}  // namespace harrowfen::theme
