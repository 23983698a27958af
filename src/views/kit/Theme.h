#pragma once
// The one place that knows what the screens look like: named colours for the
// light and the dark appearance, the text roles, and the fixed palette the
// program and the screenshots use. Widgets never hard-code a colour or a font
// size; they ask here.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <functional>

#include "model/Models.h"

class QLabel;
class QWidget;
class QPushButton;

namespace harrowfen::theme {

enum class Appearance { light, dark };

// The appearance the application's palette shows (a dark window: dark).
Appearance currentAppearance();

enum class ColorRole {
    primary,       // text and symbols
    secondary,     // dimmed foreground for secondary text and symbols
    tertiary,      // fainter still: identifiers, locks, hints
    accent,        // prominent buttons, focus
    window,        // the window and scrolling content behind cards
    groupedPanel,  // the slightly contrasting fill of cards
    bar,           // the material of bars at the bottom of a screen
    separator,     // divider lines
    outline,       // the outline of check boxes, text fields and pickers
    selection,     // the selected row of a list, over the list's ground
    alternateRow,  // every other row of a list, over the list's ground
    onAccent,      // text on a filled accent or tinted button
    blue,
    purple,
    teal,
    pink,
    green,
    orange,
    red,
    gray,
};

QColor color(ColorRole role, Appearance appearance);
QColor color(ColorRole role);  // for the current appearance
ColorRole role(NamedColor named);
QColor color(NamedColor named);  // for the current appearance
QColor withOpacity(QColor color, double opacity);

// The shade in which text of a colour role is drawn: the colour itself for the
// greys, a deeper shade of a hue (lighter in the dark appearance) that reads
// on the window, cards, bars, selected rows and the hue's own tinted capsule.
QColor textColor(ColorRole role, Appearance appearance);
QColor textColor(ColorRole role);

// Contrast (WCAG 2): text at least 4.5:1 on what it is drawn on; symbols,
// bars, rings, dots and focus rings at least 3:1.
inline constexpr double minimumTextContrast = 4.5;
inline constexpr double minimumGraphicContrast = 3.0;
double contrastRatio(const QColor& a, const QColor& b);
// `foreground` (which may carry opacity) laid over an opaque `background`.
QColor over(const QColor& foreground, const QColor& background);
// `fill` deepened (same hue) until the light `text` on it reads at 4.5:1, also
// on the lighter top of its standard gradient.
QColor fillBehind(const QColor& fill, const QColor& text);
// `text` deepened (same hue) until it reads at 4.5:1 on the light `fill`.
QColor textOn(const QColor& text, const QColor& fill);
// The focus ring around a filled control: black, or white in the dark appearance.
QColor focusRing(Appearance appearance);
QColor focusRing();

// The palette of the whole application for one appearance (Fusion style).
QPalette palette(Appearance appearance);

// The fixed look of the program, its tests and its screenshots: the Fusion
// style with the outlines of check boxes, text fields and pickers in
// ColorRole::outline and their focus ring in the accent, the palette of
// `appearance`, and DejaVu Sans at the body size when `fixedFont` (otherwise
// the desktop's font family stays).
void applyLook(Appearance appearance, bool fixedFont);

enum class TextRole { caption2, caption, callout, body, headline, title3, title2, title };

enum class Digits { proportional, monospaced };

// The font of a text role, in the application font's family. Sizes are in
// device-independent pixels (one point of the screen design = one pixel).
// `Digits::monospaced` guarantees that all ten digits have one width, so
// changing figures do not make their neighbours jitter.
QFont font(TextRole role, QFont::Weight weight = QFont::Normal, Digits digits = Digits::proportional);
int pixelSize(TextRole role);

// The fixed family the screenshots and a bare machine use (fonts-dejavu-core).
inline constexpr const char* fallbackFamily = "DejaVu Sans";

// Styles a label: font of `role` and `weight`, colour `colorRole`, plain text
// (outside text is never read as markup).
void styleLabel(QLabel* label, TextRole role, ColorRole colorRole, QFont::Weight weight = QFont::Normal,
                Digits digits = Digits::proportional);

// A widget that copies theme colours into a palette, a style sheet or a
// cached value does it in `apply`: it runs now and again after every change of
// the look (applyLook while the program runs), as long as `widget` lives. A
// later call for the same widget and `key` replaces the earlier one (a label
// restyled in another colour keeps only the last). styleLabel and styleButton
// keep their styling so. A style sheet goes only on a widget with no widgets
// below it: one on a container takes over the palettes of everything below it
// and, each time it is set again, gives them back the palettes they had when
// it first polished them (paint such a part from the theme instead).
void keepStyled(QWidget* widget, const char* key, std::function<void()> apply);

// Button styles: bordered (the platform's standard push button) and prominent
// (filled with a tint, white text unless `title` says otherwise). `large` is
// the large control size.
enum class ButtonStyle { bordered, prominent };
void styleButton(QPushButton* button, ButtonStyle style, ColorRole tint = ColorRole::accent, bool large = false,
                 ColorRole title = ColorRole::onAccent);

// Rounded-corner radius of a capsule of this height.
inline double capsuleRadius(double height) { return height / 2.0; }

}  // namespace harrowfen::theme
