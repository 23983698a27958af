#include "views/kit/Theme.h"

#include "views/kit/LookChanges.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolButton>
#include <algorithm>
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
// opacity, so they keep working on any background. Every text colour reads at
// least 4.5:1 on every surface it is drawn on, and every fill at least 3:1 on
// the window, cards and bars (tests/views/ContrastTest.cpp checks the pairs).
constexpr std::array<ColorRow, 20> colorTable = {{
    {ColorRole::primary, qRgba(0, 0, 0, 217), qRgba(255, 255, 255, 217)},
    {ColorRole::secondary, qRgba(0, 0, 0, 158), qRgba(255, 255, 255, 158)},
    {ColorRole::tertiary, qRgba(0, 0, 0, 148), qRgba(255, 255, 255, 148)},
    {ColorRole::accent, qRgb(0, 122, 255), qRgb(10, 132, 255)},
    {ColorRole::window, qRgb(238, 238, 240), qRgb(30, 30, 32)},
    {ColorRole::groupedPanel, qRgb(255, 255, 255), qRgb(44, 44, 46)},
    {ColorRole::bar, qRgb(246, 246, 248), qRgb(38, 38, 40)},
    {ColorRole::separator, qRgba(0, 0, 0, 30), qRgba(255, 255, 255, 30)},
    // Opaque grey: at least 3:1 on the window, cards, bars and selected rows.
    {ColorRole::outline, qRgb(120, 120, 125), qRgb(136, 136, 142)},
    {ColorRole::selection, qRgba(0, 122, 255, 26), qRgba(10, 132, 255, 41)},
    {ColorRole::alternateRow, qRgba(0, 0, 0, 8), qRgba(255, 255, 255, 8)},
    {ColorRole::onAccent, qRgb(255, 255, 255), qRgb(255, 255, 255)},
    {ColorRole::blue, qRgb(0, 122, 255), qRgb(10, 132, 255)},
    {ColorRole::purple, qRgb(175, 82, 222), qRgb(191, 90, 242)},
    // The hues a shade deeper in the light appearance than the platform's,
    // so that bars, rings and dots stand out on white and on selected rows.
    {ColorRole::teal, qRgb(38, 140, 158), qRgb(64, 200, 224)},
    {ColorRole::pink, qRgb(232, 20, 64), qRgb(255, 55, 95)},
    {ColorRole::green, qRgb(32, 146, 54), qRgb(50, 215, 75)},
    {ColorRole::orange, qRgb(190, 108, 0), qRgb(255, 159, 10)},
    {ColorRole::red, qRgb(235, 40, 30), qRgb(255, 69, 58)},
    {ColorRole::gray, qRgb(127, 127, 134), qRgb(152, 152, 157)},
}};

// Text in a colour is drawn in a deeper shade of it (lighter in the dark
// appearance), so that small text reads on the colour's own tinted capsule and
// on a selected row; fills keep the colour itself.
constexpr std::array<ColorRow, 8> textShadeTable = {{
    {ColorRole::blue, qRgb(0, 85, 178), qRgb(123, 189, 255)},
    {ColorRole::purple, qRgb(133, 35, 182), qRgb(219, 161, 248)},
    {ColorRole::teal, qRgb(26, 97, 110), qRgb(64, 200, 224)},
    {ColorRole::pink, qRgb(172, 0, 33), qRgb(255, 151, 172)},
    {ColorRole::green, qRgb(22, 102, 38), qRgb(50, 215, 75)},
    {ColorRole::orange, qRgb(131, 74, 0), qRgb(255, 159, 10)},
    {ColorRole::red, qRgb(173, 9, 0), qRgb(255, 153, 147)},
    {ColorRole::gray, qRgb(88, 88, 92), qRgb(183, 183, 186)},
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

QColor textColor(ColorRole role, Appearance appearance) {
    for (const ColorRow& row : textShadeTable) {
        if (row.role == role) return QColor::fromRgba(appearance == Appearance::dark ? row.dark : row.light);
    }
    return color(role, appearance);
}

QColor textColor(ColorRole role) { return textColor(role, currentAppearance()); }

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

QColor over(const QColor& foreground, const QColor& background) {
    const double a = foreground.alphaF();
    const auto mix = [a](double f, double b) { return static_cast<float>(f * a + b * (1 - a)); };
    return QColor::fromRgbF(mix(foreground.redF(), background.redF()), mix(foreground.greenF(), background.greenF()),
                            mix(foreground.blueF(), background.blueF()));
}

double relativeLuminance(const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

namespace {

// Deepens (or lightens) `moving`, keeping its hue, until the pair reads at
// 4.5:1, with `moving` also at its gradient's lighter top when `gradient`; a
// pair that already does stays as it is.
QColor shadeUntilReadable(const QColor& moving, const QColor& fixed, bool darker, bool gradient) {
    QColor result = moving.toHsl();
    const auto readable = [&] {
        const QColor solid = result.toRgb();
        return contrastRatio(solid, fixed) >= minimumTextContrast &&
               (!gradient || contrastRatio(solid.lighter(112), fixed) >= minimumTextContrast);
    };
    for (int step = 0; step < 100 && !readable(); ++step) {
        const int lightness = result.lightness() + (darker ? -3 : 3);
        result.setHsl(result.hslHue(), result.hslSaturation(), std::clamp(lightness, 0, 255), result.alpha());
    }
    return result.toRgb();
}

}  // namespace

QColor fillBehind(const QColor& fill, const QColor& text) {
    return shadeUntilReadable(fill, text, relativeLuminance(text) > 0.5, true);
}

QColor textOn(const QColor& text, const QColor& fill) {
    return shadeUntilReadable(text, fill, relativeLuminance(fill) > 0.5, false);
}

QPalette palette(Appearance appearance) {
    const auto c = [appearance](ColorRole role) { return color(role, appearance); };
    const bool dark = appearance == Appearance::dark;
    // Palette entries are opaque: text colours are blended onto the window.
    const auto onWindow = [&](ColorRole role) { return over(c(role), c(ColorRole::window)); };
    QPalette p;
    p.setColor(QPalette::Window, c(ColorRole::window));
    p.setColor(QPalette::WindowText, onWindow(ColorRole::primary));
    p.setColor(QPalette::Base, c(ColorRole::groupedPanel));
    p.setColor(QPalette::AlternateBase, over(c(ColorRole::alternateRow), c(ColorRole::groupedPanel)));
    p.setColor(QPalette::Text, onWindow(ColorRole::primary));
    p.setColor(QPalette::Button, dark ? QColor(70, 70, 72) : QColor(252, 252, 252));
    p.setColor(QPalette::ButtonText, onWindow(ColorRole::primary));
    p.setColor(QPalette::BrightText, Qt::white);
    // Selected text and items: white on the accent, deepened until it reads.
    p.setColor(QPalette::Highlight, fillBehind(c(ColorRole::accent), c(ColorRole::onAccent)));
    p.setColor(QPalette::HighlightedText, c(ColorRole::onAccent));
    p.setColor(QPalette::ToolTipBase, dark ? QColor(60, 60, 62) : QColor(255, 255, 240));
    p.setColor(QPalette::ToolTipText, onWindow(ColorRole::primary));
    p.setColor(QPalette::PlaceholderText, onWindow(ColorRole::secondary));
    p.setColor(QPalette::Link, textColor(ColorRole::blue, appearance));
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

namespace {

// The outline of a control whose painted frame fills `rect` (Fusion draws
// check boxes, line edits and buttons so): one pixel in the outline colour, or
// with focus two pixels in the accent.
void paintOutline(QPainter* painter, const QRect& rect, double radius, bool focused, bool enabled) {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    if (focused) {
        painter->setPen(QPen(color(ColorRole::accent), 2));
        painter->drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), radius, radius);
    } else {
        const QColor outline = color(ColorRole::outline);
        painter->setPen(QPen(enabled ? outline : withOpacity(outline, 0.5), 1));
        painter->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    }
    painter->restore();
}

// The program's widget style: Fusion, with the outlines of the standard
// controls in the theme's colours. Fusion derives a control's outline from
// the window colour, which leaves check boxes, the search field and the picker
// at about 1.2:1 against the window in the dark appearance; here each outline
// reads at 3:1 or more on the window, cards and bars, and keyboard focus shows
// as a ring in the accent (tests/views/ContrastTest.cpp measures both as
// painted).
class Style : public QProxyStyle {
public:
    Style() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        const bool enabled = option->state & State_Enabled;
        const bool focused = option->state & State_HasFocus;
        const bool keyboardFocus = focused && (option->state & State_KeyboardFocusChange);
        switch (element) {
            case PE_IndicatorCheckBox:
                paintOutline(painter, option->rect, 0, keyboardFocus, enabled);
                break;
            case PE_FrameLineEdit:
                // A text field shows its focus however it got it (the caret is in it).
                paintOutline(painter, option->rect, 2, focused, enabled);
                break;
            case PE_PanelButtonCommand:
                // The picker (a combo box) is drawn as a button; push buttons
                // stand out by their fill and keep Fusion's look, but for the
                // ring of keyboard focus, which Fusion draws too faint on a
                // light window. (A prominent button draws its own ring.)
                if (const auto* combo = qobject_cast<const QComboBox*>(widget); combo && !combo->isEditable())
                    paintOutline(painter, option->rect, 2, keyboardFocus, enabled);
                else if (keyboardFocus && qobject_cast<const QPushButton*>(widget))
                    paintOutline(painter, option->rect, 2, true, enabled);
                break;
            case PE_FrameFocusRect:
                // A tool button (the toolbar's) shows focus as the same ring around it.
                if (qobject_cast<const QToolButton*>(widget) && (option->state & State_KeyboardFocusChange))
                    paintOutline(painter, widget->rect(), 2, true, enabled);
                break;
            default:
                break;
        }
    }
};

}  // namespace

void applyLook(Appearance appearance, bool fixedFont) {
    QApplication::setStyle(new Style);
    QApplication::setPalette(palette(appearance));
    QFont base = QApplication::font();
    if (fixedFont) base.setFamilies({QString::fromLatin1(fallbackFamily)});
    base.setPixelSize(pixelSize(TextRole::body));
    QApplication::setFont(base);
    LookChanges::instance().announce();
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
    label->setTextFormat(Qt::PlainText);
    keepStyled(label, "label", [=] {
        label->setFont(font(role, weight, digits));
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, textColor(colorRole));
        p.setColor(QPalette::Text, textColor(colorRole));
        label->setPalette(p);
    });
}

namespace {

// One kept styling: a child of its widget, so it ends with it.
class StyleKeeper : public QObject {
public:
    StyleKeeper(QWidget* widget, const QString& name) : QObject(widget) {
        setObjectName(name);
        connect(&LookChanges::instance(), &LookChanges::lookChanged, this, [this] {
            if (m_apply) m_apply();
        });
    }
    void setApply(std::function<void()> apply) { m_apply = std::move(apply); }

private:
    std::function<void()> m_apply;
};

}  // namespace

void keepStyled(QWidget* widget, const char* key, std::function<void()> apply) {
    apply();
    const QString name = QStringLiteral("harrowfen-look-") + QLatin1String(key);
    StyleKeeper* keeper = nullptr;
    for (QObject* child : widget->children()) {
        if (child->objectName() == name) keeper = dynamic_cast<StyleKeeper*>(child);
        if (keeper) break;
    }
    if (!keeper) keeper = new StyleKeeper(widget, name);
    keeper->setApply(std::move(apply));
}

QColor focusRing(Appearance appearance) {
    // Black or white: it stands out against the window, the bars and every
    // filled button (whose white title already does).
    QColor ring = color(ColorRole::primary, appearance);
    ring.setAlpha(255);
    return ring;
}

QColor focusRing() { return focusRing(currentAppearance()); }

namespace {

QString prominentStyleSheet(ColorRole tint, ColorRole title) {
    // Filled with the tint (deepened where the title would not read on it),
    // the title in `title`. Focus shows as a ring around the fill, black or
    // white, which stands out against the window and the fill alike. The
    // border is always there (transparent without focus), so focus does not
    // move the title. A light title keeps its colour on a deepened fill; a
    // dark title (red on a white button) deepens on the fill instead.
    const bool lightTitle = relativeLuminance(color(title)) > 0.5;
    const QColor fill = lightTitle ? fillBehind(color(tint), color(title)) : color(tint);
    const QColor titleColor = lightTitle ? color(title) : textOn(color(title), fill);
    const auto css = [](const QColor& c) { return c.name(QColor::HexArgb); };
    return QStringLiteral(
               "QPushButton { background-color: %1; color: %2; border: 2px solid transparent; "
               "border-radius: 6px; padding: 2px 12px; }"
               "QPushButton:hover { background-color: %3; }"
               "QPushButton:pressed { background-color: %4; }"
               "QPushButton:disabled { background-color: %5; color: %6; }"
               "QPushButton:focus { border-color: %7; }")
        .arg(css(fill), css(titleColor), css(fill.darker(106)), css(fill.darker(115)), css(withOpacity(fill, 0.4)),
             css(withOpacity(titleColor, 0.75)), css(focusRing()));
}

}  // namespace

void styleButton(QPushButton* button, ButtonStyle style, ColorRole tint, bool large, ColorRole title) {
    if (large) button->setMinimumHeight(30);
    keepStyled(button, "button", [=] {
        button->setFont(
            font(TextRole::body, large && style == ButtonStyle::prominent ? QFont::DemiBold : QFont::Normal));
        if (style == ButtonStyle::prominent) button->setStyleSheet(prominentStyleSheet(tint, title));
    });
}

}  // namespace harrowfen::theme
