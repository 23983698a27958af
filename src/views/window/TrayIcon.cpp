#include "views/window/TrayIcon.h"

#include <QPainter>
#include <cmath>

#include "views/kit/Icons.h"

namespace harrowfen {
namespace {

// Near-white glyph and near-black halo: each reads at more than 3:1 on the
// panels the other does not.
const QColor glyphColor(250, 250, 250);
const QColor haloColor(20, 20, 20, 235);

}  // namespace

QImage trayIconImage(std::string_view symbol, int side, double devicePixelRatio) {
    const int pixels = std::max(1, static_cast<int>(std::lround(side * devicePixelRatio)));
    // The halo needs room inside the square: the glyph is drawn a little
    // smaller, its halo about one twelfth of the side wide.
    const double halo = std::max(1.0, pixels / 12.0);
    const double glyphSide = pixels - 2 * halo;
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPixmap dark = icons::pixmap(symbol, glyphSide, haloColor, 1.0);
    const QPixmap light = icons::pixmap(symbol, glyphSide, glyphColor, 1.0);
    // The halo: the dark glyph stamped around a circle of the halo's radius.
    constexpr int stamps = 16;
    for (int i = 0; i < stamps; ++i) {
        const double angle = 2 * M_PI * i / stamps;
        painter.drawPixmap(QPointF(halo + halo * std::cos(angle), halo + halo * std::sin(angle)), dark);
    }
    painter.drawPixmap(QPointF(halo, halo), light);
    painter.end();
    image.setDevicePixelRatio(devicePixelRatio);
    return image;
}

}  // namespace harrowfen
