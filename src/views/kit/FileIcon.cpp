/*
 * Draws either the desktop icon of an existing path or a named symbol in a square. The static
 * shows, symbolRect and paint hold all the logic, so any painter can draw the same icon without a
 * widget. The widget only stores the path, symbol and side, repaints when either of the first two
 * changes, and is fixed to the side rounded up.
 */
#include "views/kit/FileIcon.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QPainter>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "views/kit/Icons.h"
#include "views/kit/Theme.h"

namespace harrowfen {

FileIcon::FileIcon(std::optional<std::string> path, std::string symbol, double side, QWidget* parent)
    : QWidget(parent), m_path(std::move(path)), m_symbol(std::move(symbol)), m_side(side) {
    // Rounded up so a fractional side still fits: 43.5 gives a 44 by 44 widget.
    const int s = static_cast<int>(std::ceil(side));
    setFixedSize(s, s);
}

void FileIcon::setPath(std::optional<std::string> path) {
    m_path = std::move(path);
    update();
}

void FileIcon::setSymbol(std::string symbol) {
    m_symbol = std::move(symbol);
    update();
}

FileIcon::Shows FileIcon::shows(const std::optional<std::string>& path) {
    // An absent or empty path goes straight to the symbol without touching the filesystem.
    if (!path || path->empty()) return Shows::symbol;
    // The error_code overload reports failures through `error` instead of throwing; a failed check
    // counts as not existing, so the symbol shows.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::path(*path), error) ? Shows::fileIcon : Shows::symbol;
}

QRectF FileIcon::symbolRect(const QRectF& square) {
    // The inset is 18 % of the shorter side: a 44 square loses 7.92 at each edge, leaving about
    // 28.16 for the symbol.
    const double inset = std::min(square.width(), square.height()) * symbolInset;
    return square.adjusted(inset, inset, -inset, -inset);
}

void FileIcon::paint(QPainter& painter, const QRectF& square, const std::optional<std::string>& path,
                     std::string_view symbol) {
    if (shows(path) == Shows::fileIcon) {
        // One provider, built on first use, serves every paint.
        static const QFileIconProvider provider;
        const QIcon icon = provider.icon(QFileInfo(QFile::decodeName(QByteArray::fromStdString(*path))));
        const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
        // Asks for device pixels: a 44 square at ratio 2 requests 88 by 88, so the icon stays
        // sharp on dense screens.
        const int pixels = static_cast<int>(std::ceil(std::max(square.width(), square.height()) * ratio));
        const QPixmap image = icon.pixmap(QSize(pixels, pixels));
        // A null pixmap falls through to the symbol below, just as a missing path does.
        if (!image.isNull()) {
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawPixmap(square, image, QRectF(image.rect()));
            painter.restore();
            return;
        }
    }
    icons::paint(painter, symbolRect(square), symbol, theme::color(theme::ColorRole::secondary));
}

QSize FileIcon::sizeHint() const {
    const int s = static_cast<int>(std::ceil(m_side));
    return {s, s};
}

void FileIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The largest centred square, in case the widget was resized to a non-square shape.
    const double side = std::min(width(), height());
    paint(painter, QRectF((width() - side) / 2, (height() - side) / 2, side, side), m_path, m_symbol);
}

}  // namespace harrowfen
