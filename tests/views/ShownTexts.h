#pragma once
// Where a window shows text, and how well each text stands out from what is
// painted behind it, measured on a picture of the window: offscreen from
// QWidget::grab, and in the real program from the display server's picture
// of the window (tests/e2e). Nothing is taken from the palette: a list whose
// rows keep the ground of the other appearance while their text follows the
// new one reads at about 1.2:1 here, whatever its palette says.

#include <QColor>
#include <QRect>
#include <QString>
#include <vector>

class QImage;
class QWidget;

namespace harrowfen::testing {

struct ShownText {
    QString what;  // for messages: "label \"8 items\"", "Rebuildable row 2 size", …
    QRect area;    // in the window's coordinates (device-independent pixels)
};

// Every text `window` shows now: each shown label with text (the part of it
// in view), and in each shown list the texts of every row wholly in view: a
// disk category row's name, location and size, a duplicate set's title, and a
// Memory row's name line, CPU and memory figures.
std::vector<ShownText> shownTexts(QWidget* window);

struct PaintedContrast {
    QColor ground;  // the most common colour of the area
    QColor ink;     // the pixel of the area that stands out most from the ground
    double ratio = 1.0;
};

// `area` of `picture`, in the picture's pixels.
PaintedContrast paintedContrast(const QImage& picture, const QRect& area);

struct TextReading {
    ShownText text;
    PaintedContrast contrast;
};

// Each shown text of `window` as `picture` (of the whole window, at any
// device pixel ratio) shows it.
std::vector<TextReading> readShownTexts(QWidget* window, const QImage& picture);

// "what: 1.21:1 (#ddddde on #eeeef0)", for messages and reports.
QString describe(const TextReading& reading);

}  // namespace harrowfen::testing
