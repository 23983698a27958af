#pragma once
// Symbols: every symbol name the screens and the knowledge tables use maps to
// a bundled monochrome SVG icon (a Qt resource), tinted when it is painted, so
// an icon always shows, also offscreen and without a desktop icon theme.

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

#include "views/kit/Theme.h"

class QPainter;

namespace harrowfen::icons {

// The resource path (":/icons/….svg") of a symbol name; none when the name is
// not in the table.
std::optional<QString> resourceFor(std::string_view symbol);

// Every symbol name of the table.
std::vector<std::string_view> knownSymbols();

// The icon painted for names the table does not know, so something shows.
inline constexpr std::string_view fallbackSymbol = "questionmark.circle";

// The symbol's image, `side` pixels square (device-independent), in `color`.
// Cached by name, size, scale and colour: cheap enough for every row of a list.
QPixmap pixmap(std::string_view symbol, double side, const QColor& color, double devicePixelRatio);

// Paints the symbol centred in `rect`, scaled to fit with its aspect ratio kept.
void paint(QPainter& painter, const QRectF& rect, std::string_view symbol, const QColor& color);

// A QIcon that tints the symbol with the role's colour of the appearance in
// force when it is painted (disabled: at reduced opacity).
QIcon icon(std::string_view symbol, theme::ColorRole role);

}  // namespace harrowfen::icons
