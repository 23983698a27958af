#pragma once
// The tray icon's picture. The panel it stands on may be dark or light and the
// program cannot ask which, so the symbol is drawn light with a dark halo
// around every stroke: on a dark panel the light glyph stands out, on a light
// panel its dark outline does.

#include <QImage>
#include <string_view>

namespace harrowfen {

// `side` device-independent pixels square at `devicePixelRatio`.
QImage trayIconImage(std::string_view symbol, int side, double devicePixelRatio);

}  // namespace harrowfen
