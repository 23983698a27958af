// Every text and every indicator of the screens against what it is drawn on,
// in both appearances, from the theme's own colours: text at least 4.5:1,
// symbols, bars, dots and focus rings at least 3:1 (WCAG AA).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "views/kit/Theme.h"

namespace harrowfen::theme {
namespace {

using Paint = std::function<QColor(Appearance)>;

Paint role(ColorRole r) {
    return [r](Appearance a) { return color(r, a); };
}
// A translucent colour over an opaque ground.
Paint layered(ColorRole top, double opacity, Paint ground) {
    return [=](Appearance a) { return over(withOpacity(color(top, a), opacity), ground(a)); };
}
Paint layered(ColorRole top, Paint ground) { return layered(top, 1.0, std::move(ground)); }

struct Surface {
    std::string name;
    Paint paint;
};

// Where text and symbols stand: the window (lists, inspectors, screens), cards
// and the menu-bar panel's rows, the bars (status strip, clean and quit bars,
// sidebar), the toast, and the rows of both lists, striped and selected.
std::vector<Surface> surfaces() {
    const Paint window = role(ColorRole::window);
    const Paint panel = role(ColorRole::groupedPanel);
    const Paint bar = role(ColorRole::bar);
    return {
        {"window", window},
        {"card", panel},
        {"bar", bar},
        {"toast", layered(ColorRole::bar, 0.94, window)},
        {"striped row on window", layered(ColorRole::alternateRow, window)},
        {"striped row on card", layered(ColorRole::alternateRow, panel)},
        {"selected row on window", layered(ColorRole::selection, window)},
        {"selected row on card", layered(ColorRole::selection, panel)},
        {"selected sidebar row", layered(ColorRole::selection, bar)},
    };
}

const std::vector<ColorRole> hues = {ColorRole::blue,  ColorRole::purple, ColorRole::teal, ColorRole::pink,
                                     ColorRole::green, ColorRole::orange, ColorRole::red,  ColorRole::gray};

const char* appearanceName(Appearance a) { return a == Appearance::dark ? "dark" : "light"; }

void expectContrast(const std::string& what, const QColor& foreground, const QColor& background, double minimum,
                    Appearance a) {
    const QColor fg = over(foreground, background);
    const double ratio = contrastRatio(fg, background);
    EXPECT_GE(ratio, minimum) << appearanceName(a) << ": " << what << " " << fg.name().toStdString() << " on "
                              << background.name().toStdString() << " is " << ratio << ":1";
}

TEST(Contrast, RatioFollowsTheDefinition) {
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(contrastRatio(QColor(118, 118, 118), Qt::white), 4.54, 0.01);
    EXPECT_EQ(over(QColor(0, 0, 0, 0), QColor(10, 20, 30)), QColor(10, 20, 30));
}

TEST(Contrast, EveryTextRoleReadsOnEverySurface) {
    for (Appearance a : {Appearance::light, Appearance::dark}) {
        for (const Surface& surface : surfaces()) {
            const QColor ground = surface.paint(a);
            for (ColorRole r : {ColorRole::primary, ColorRole::secondary, ColorRole::tertiary})
                expectContrast("grey " + std::to_string(static_cast<int>(r)) + " on " + surface.name, textColor(r, a),
                               ground, minimumTextContrast, a);
            for (ColorRole hue : hues) {
                const std::string name = "hue " + std::to_string(static_cast<int>(hue));
                expectContrast(name + " text on " + surface.name, textColor(hue, a), ground, minimumTextContrast, a);
                // Safety badges (0.13) and kind capsules (0.12): the hue's
                // text on its own tint.
                const QColor capsule = layered(hue, 0.13, surface.paint)(a);
                expectContrast(name + " text on its capsule on " + surface.name, textColor(hue, a), capsule,
                               minimumTextContrast, a);
            }
        }
    }
}

TEST(Contrast, IndicatorsStandOutFromTheirGround) {
    for (Appearance a : {Appearance::light, Appearance::dark}) {
        for (const Surface& surface : surfaces()) {
            const QColor ground = surface.paint(a);
            // Rings, bars, dots, status symbols, sidebar symbols, checkboxes.
            for (ColorRole hue : hues)
                expectContrast("hue " + std::to_string(static_cast<int>(hue)) + " fill on " + surface.name,
                               color(hue, a), ground, minimumGraphicContrast, a);
            expectContrast("accent on " + surface.name, color(ColorRole::accent, a), ground, minimumGraphicContrast, a);
            expectContrast("lock symbol on " + surface.name, color(ColorRole::tertiary, a), ground,
                           minimumGraphicContrast, a);
            expectContrast("empty checkbox on " + surface.name, withOpacity(color(ColorRole::secondary, a), 0.8),
                           ground, minimumGraphicContrast, a);
            expectContrast("focus ring on " + surface.name, focusRing(a), ground, minimumGraphicContrast, a);
        }
        // A category's symbol on its tinted tile on a card.
        for (ColorRole hue : {ColorRole::blue, ColorRole::purple, ColorRole::teal, ColorRole::pink})
            expectContrast("category symbol on its tile", color(hue, a),
                           layered(hue, 0.14, role(ColorRole::groupedPanel))(a), minimumGraphicContrast, a);
    }
}

TEST(Contrast, FilledControlsCarryReadableTitles) {
    for (Appearance a : {Appearance::light, Appearance::dark}) {
        const QColor white = color(ColorRole::onAccent, a);
        // Prominent buttons (Scan, Select all safe items, Clean, Quit, Open
        // Harrowfen) and the low-disk banner: white on the deepened fill,
        // also while hovered and pressed; the focus ring shows against both
        // the fill and the window.
        for (ColorRole tint : {ColorRole::accent, ColorRole::red}) {
            const QColor fill = fillBehind(color(tint, a), white);
            expectContrast("title on filled button", white, fill, minimumTextContrast, a);
            expectContrast("title on hovered button", white, fill.darker(106), minimumTextContrast, a);
            expectContrast("focus ring on the fill", focusRing(a), fill, minimumGraphicContrast, a);
            expectContrast("banner text on its gradient", white, fill.lighter(112), minimumTextContrast, a);
        }
        // "Find space now": a red title on a white button, on the banner.
        expectContrast("red title on white", textOn(color(ColorRole::red, a), white), white, minimumTextContrast, a);
        expectContrast("focus ring on the banner", focusRing(a), fillBehind(color(ColorRole::red, a), white),
                       minimumGraphicContrast, a);
    }
}

TEST(Contrast, ThePaletteReads) {
    for (Appearance a : {Appearance::light, Appearance::dark}) {
        const QPalette p = palette(a);
        const std::vector<std::pair<QPalette::ColorRole, QPalette::ColorRole>> pairs = {
            {QPalette::WindowText, QPalette::Window},         {QPalette::Text, QPalette::Base},
            {QPalette::Text, QPalette::AlternateBase},        {QPalette::ButtonText, QPalette::Button},
            {QPalette::HighlightedText, QPalette::Highlight}, {QPalette::ToolTipText, QPalette::ToolTipBase},
            {QPalette::PlaceholderText, QPalette::Base},      {QPalette::Link, QPalette::Base},
        };
        for (const auto& [fg, bg] : pairs)
            expectContrast("palette " + std::to_string(fg) + " on " + std::to_string(bg), p.color(fg), p.color(bg),
                           minimumTextContrast, a);
    }
}

}  // namespace
}  // namespace harrowfen::theme
