#include "views/kit/Theme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyleFactory>
#include <array>
#include <cmath>

namespace harrowfen::theme {
namespace {

struct ColorRow {
    ColorRole role;
    QRgb light;
    QRgb dark;
};

// The platform's named colours, light and dark. Text colours carry their
// opacity, so they keep working on any background.
constexpr std::array<ColorRow, 17> colorTable = {{
    {ColorRole::primary, qRgba(0, 0, 0, 217), qRgba(255, 255, 255, 217)},
    {ColorRole::secondary, qRgba(0, 0, 0, 140), qRgba(255, 255, 255, 140)},
    {ColorRole::tertiary, qRgba(0, 0, 0, 77), qRgba(255, 255, 255, 77)},
    {ColorRole::accent, qRgb(0, 122, 255), qRgb(10, 132, 255)},
    {ColorRole::window, qRgb(238, 238, 240), qRgb(30, 30, 32)},
    {ColorRole::groupedPanel, qRgb(255, 255, 255), qRgb(44, 44, 46)},
    {ColorRole::bar, qRgb(246, 246, 248), qRgb(38, 38, 40)},
    {ColorRole::separator, qRgba(0, 0, 0, 30), qRgba(255, 255, 255, 30)},
    {ColorRole::onAccent, qRgb(255, 255, 255), qRgb(255, 255, 255)},
    {ColorRole::blue, qRgb(0, 122, 255), qRgb(10, 132, 255)},
    {ColorRole::purple, qRgb(175, 82, 222), qRgb(191, 90, 242)},
    {ColorRole::teal, qRgb(48, 176, 199), qRgb(64, 200, 224)},
    {ColorRole::pink, qRgb(255, 45, 85), qRgb(255, 55, 95)},
    // Green and orange a shade darker in the light appearance than the
    // platform's, so that text in them stays readable on white.
    {ColorRole::green, qRgb(36, 168, 62), qRgb(50, 215, 75)},
    {ColorRole::orange, qRgb(230, 130, 0), qRgb(255, 159, 10)},
    {ColorRole::red, qRgb(255, 59, 48), qRgb(255, 69, 58)},
    {ColorRole::gray, qRgb(142, 142, 147), qRgb(152, 152, 157)},
}};

struct TextRow {
    TextRole role;
    int pixelSize;
};

constexpr std::array<TextRow, 8> textTable = {{
    {TextRole::caption2, 10},
    {TextRole::caption, 11},
    {TextRole::callout, 12},
    {TextRole::body, 13},
    {TextRole::headline, 13},
    {TextRole::title3, 15},
    {TextRole::title2, 17},
    {TextRole::title, 22},
}};

bool digitsHaveOneWidth(const QFont& font) {
    const QFontMetricsF metrics(font);
    const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (std::abs(metrics.horizontalAdvance(QLatin1Char(digit)) - zero) > 0.01) return false;
    }
    return true;
}

}  // namespace

Appearance currentAppearance() {
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Appearance::dark : Appearance::light;
}

QColor color(ColorRole role, Appearance appearance) {
    for (const ColorRow& row : colorTable) {
        if (row.role == role) return QColor::fromRgba(appearance == Appearance::dark ? row.dark : row.light);
    }
    return QColor(Qt::magenta);
}

QColor color(ColorRole role) { return color(role, currentAppearance()); }

ColorRole role(NamedColor named) {
    switch (named) {
        case NamedColor::blue:
            return ColorRole::blue;
        case NamedColor::purple:
            return ColorRole::purple;
        case NamedColor::teal:
            return ColorRole::teal;
        case NamedColor::pink:
            return ColorRole::pink;
        case NamedColor::green:
            return ColorRole::green;
        case NamedColor::orange:
            return ColorRole::orange;
        case NamedColor::red:
            return ColorRole::red;
        case NamedColor::gray:
            return ColorRole::gray;
    }
    return ColorRole::gray;
}

QColor color(NamedColor named) { return color(role(named)); }

QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QPalette palette(Appearance appearance) {
    const auto c = [appearance](ColorRole role) { return color(role, appearance); };
    const bool dark = appearance == Appearance::dark;
    // Palette entries are opaque: text colours are blended onto the window.
    const auto onWindow = [&](ColorRole role) {
        const QColor fg = c(role);
        const QColor bg = c(ColorRole::window);
        const double a = fg.alphaF();
        return QColor::fromRgbF(static_cast<float>(fg.redF() * a + bg.redF() * (1 - a)),
                                static_cast<float>(fg.greenF() * a + bg.greenF() * (1 - a)),
                                static_cast<float>(fg.blueF() * a + bg.blueF() * (1 - a)));
    };
    QPalette p;
    p.setColor(QPalette::Window, c(ColorRole::window));
    p.setColor(QPalette::WindowText, onWindow(ColorRole::primary));
    p.setColor(QPalette::Base, c(ColorRole::groupedPanel));
    p.setColor(QPalette::AlternateBase, dark ? QColor(52, 52, 54) : QColor(244, 245, 245));
    p.setColor(QPalette::Text, onWindow(ColorRole::primary));
    p.setColor(QPalette::Button, dark ? QColor(70, 70, 72) : QColor(252, 252, 252));
    p.setColor(QPalette::ButtonText, onWindow(ColorRole::primary));
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, c(ColorRole::accent));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, dark ? QColor(60, 60, 62) : QColor(255, 255, 240));
    p.setColor(QPalette::ToolTipText, onWindow(ColorRole::primary));
    p.setColor(QPalette::PlaceholderText, onWindow(ColorRole::secondary));
    p.setColor(QPalette::Link, c(ColorRole::accent));
    p.setColor(QPalette::Light, dark ? QColor(90, 90, 92) : QColor(255, 255, 255));
    p.setColor(QPalette::Midlight, dark ? QColor(70, 70, 72) : QColor(230, 230, 230));
    p.setColor(QPalette::Mid, dark ? QColor(60, 60, 62) : QColor(190, 190, 190));
    p.setColor(QPalette::Dark, dark ? QColor(20, 20, 20) : QColor(160, 160, 160));
    p.setColor(QPalette::Shadow, Qt::black);
    const QColor disabledText = dark ? QColor(120, 120, 122) : QColor(160, 160, 162);
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Button, dark ? QColor(50, 50, 52) : QColor(240, 240, 240));
    return p;
}

void applyLook(Appearance appearance, bool fixedFont) {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(palette(appearance));
    QFont base = QApplication::font();
    if (fixedFont) base.setFamilies({QString::fromLatin1(fallbackFamily)});
    base.setPixelSize(pixelSize(TextRole::body));
    QApplication::setFont(base);
}

int pixelSize(TextRole role) {
    for (const TextRow& row : textTable) {
        if (row.role == role) return row.pixelSize;
    }
    return 13;
}

QFont font(TextRole role, QFont::Weight weight, Digits digits) {
    QFont result = QGuiApplication::font();
    result.setPixelSize(pixelSize(role));
    if (role == TextRole::headline && weight == QFont::Normal) weight = QFont::DemiBold;
    result.setWeight(weight);
    if (digits == Digits::monospaced && !digitsHaveOneWidth(result)) {
        // Qt 6.4 cannot ask a font for its tabular figures; DejaVu Sans has
        // them as its only digits.
        result.setFamilies({QString::fromLatin1(fallbackFamily)});
    }
    return result;
}

void styleLabel(QLabel* label, TextRole role, ColorRole colorRole, QFont::Weight weight, Digits digits) {
    label->setFont(font(role, weight, digits));
    label->setTextFormat(Qt::PlainText);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color(colorRole));
    p.setColor(QPalette::Text, color(colorRole));
    label->setPalette(p);
}

void styleButton(QPushButton* button, ButtonStyle style, ColorRole tint, bool large, ColorRole title) {
    button->setFont(font(TextRole::body, large && style == ButtonStyle::prominent ? QFont::DemiBold : QFont::Normal));
    if (large) button->setMinimumHeight(30);
    if (style == ButtonStyle::prominent) {
        // Filled with the tint, white text; the style sheet is made from the
        // theme's colours when the button is styled.
        const QColor fill = color(tint);
        const auto css = [](const QColor& c) { return c.name(QColor::HexArgb); };
        button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; "
                                             "border-radius: 6px; padding: 4px 14px; }"
                                             "QPushButton:hover { background-color: %3; }"
                                             "QPushButton:pressed { background-color: %4; }"
                                             "QPushButton:disabled { background-color: %5; color: %6; }"
                                             "QPushButton:focus { outline: none; }")
                                  .arg(css(fill), css(color(title)), css(fill.lighter(108)), css(fill.darker(115)),
                                       css(withOpacity(fill, 0.4)), css(withOpacity(color(title), 0.75))));
    }
}

}  // namespace harrowfen::theme
