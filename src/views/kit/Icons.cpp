/*
 * Maps symbol names to SVG files bundled as resources, renders them tinted at device-pixel size
 * and keeps the results in QPixmapCache. They are offered as direct paints or as QIcons whose
 * engine looks up the theme colour at every paint. A name not in the table draws as the fallback
 * symbol.
 */
#include "views/kit/Icons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace harrowfen::icons {
namespace {

// One mapping; several symbols may share a file.
struct SymbolRow {
    std::string_view symbol;  // the screens' and tables' name
    std::string_view file;    // icon file under ":/icons/", without ".svg"
};

// Sorted by symbol name (looked up by binary search). The icon set draws
// outlines only, so a ".fill" name shows the outline of its plain form.
constexpr std::array<SymbolRow, 70> symbolTable = {{
    {"appletv", "tv"},
    {"applewatch", "watch"},
    {"archivebox", "archive"},
    {"arrow.down.circle.fill", "circle-arrow-down"},
    {"bird", "bird"},
    {"brain", "brain"},
    {"candybarphone", "smartphone"},
    {"checklist", "list-checks"},
    {"checkmark.circle", "circle-check"},
    {"checkmark.diamond", "gem"},
    {"checkmark.seal", "badge-check"},
    {"checkmark.shield.fill", "shield-check"},
    {"chevron.left.forwardslash.chevron.right", "code-xml"},
    {"chevron.right", "chevron-right"},
    {"cloud", "cloud"},
    {"cpu", "cpu"},
    {"cube", "box"},
    {"cube.box", "package"},
    {"cylinder.split.1x2", "database"},
    {"doc", "file"},
    {"doc.on.doc", "copy"},
    {"doc.on.doc.fill", "copy"},
    {"doc.richtext", "file-image"},
    {"doc.text", "file-text"},
    {"doc.text.magnifyingglass", "file-search"},
    {"doc.viewfinder", "scan-search"},
    {"doc.zipper", "file-archive"},
    {"exclamationmark.bubble", "message-square-warning"},
    {"exclamationmark.triangle.fill", "triangle-alert"},
    {"externaldrive", "hard-drive"},
    {"externaldrive.fill", "hard-drive"},
    {"eye", "eye"},
    {"film", "film"},
    {"folder", "folder"},
    {"gauge.with.dots.needle.67percent", "gauge"},
    {"gearshape", "settings"},
    {"gearshape.2", "cog"},
    {"hammer", "hammer"},
    {"hammer.fill", "hammer"},
    {"hexagon", "hexagon"},
    {"internaldrive", "hard-drive"},
    {"internaldrive.fill", "hard-drive"},
    {"iphone", "smartphone"},
    {"iphone.and.arrow.forward", "tablet-smartphone"},
    {"iphone.gen3", "smartphone"},
    {"lock.fill", "lock"},
    {"memorychip", "memory-stick"},
    {"memorychip.fill", "memory-stick"},
    {"opticaldisc", "disc"},
    {"opticaldiscdrive", "disc-3"},
    {"pc", "monitor"},
    {"person.crop.circle", "circle-user"},
    {"photo", "image"},
    {"power", "power"},
    {"questionmark.circle", "circle-help"},
    {"shippingbox", "package"},
    {"shippingbox.circle", "package-check"},
    {"shippingbox.fill", "package"},
    {"sidebar.right", "panel-right"},
    {"sparkles", "sparkles"},
    {"stop.circle", "circle-stop"},
    {"swift", "bird"},
    {"terminal", "terminal"},
    {"trash", "trash-2"},
    {"trash.fill", "trash-2"},
    {"visionpro", "glasses"},
    {"waveform", "audio-waveform"},
    {"xmark.circle", "circle-x"},
    {"xmark.circle.fill", "circle-x"},
    {"xmark.octagon.fill", "octagon-x"},
}};

// lower_bound needs the table sorted by std::string_view's ordering, or lookups miss. Example:
// "hammer.fill" finds its row and returns "hammer"; a name not in the table returns nullopt.
std::optional<std::string_view> fileFor(std::string_view symbol) {
    const auto it = std::lower_bound(symbolTable.begin(), symbolTable.end(), symbol,
                                     [](const SymbolRow& row, std::string_view name) { return row.symbol < name; });
    if (it != symbolTable.end() && it->symbol == symbol) return it->file;
    return std::nullopt;
}

QString resourcePath(std::string_view file) {
    // The length is passed explicitly because a string_view need not end in a null byte: "folder"
    // becomes ":/icons/folder.svg".
    return QStringLiteral(":/icons/") + QString::fromLatin1(file.data(), static_cast<qsizetype>(file.size())) +
           QStringLiteral(".svg");
}

// The tinted image of one symbol: the SVG drawn black, then its coverage
// filled with the colour.
QImage render(const QString& path, QSize pixels, const QColor& color) {
    // Premultiplied ARGB filled transparent, so only the drawn strokes have coverage.
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    // An unreadable file yields a transparent image of the requested size, not a null one.
    if (!renderer.isValid()) return image;
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QSizeF box = renderer.defaultSize();
    // The aspect ratio is kept and the result centred: a 24x20 default size in 48x48 becomes
    // 48x40, with 4 pixels above and below.
    box.scale(QSizeF(pixels), Qt::KeepAspectRatio);
    const QRectF target((pixels.width() - box.width()) / 2.0, (pixels.height() - box.height()) / 2.0, box.width(),
                        box.height());
    renderer.render(&painter, target);
    // SourceIn keeps each pixel's alpha from the drawn SVG and replaces its colour, so the strokes
    // take the tint whatever colour the file draws them in.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

class SymbolIconEngine : public QIconEngine {
public:
    SymbolIconEngine(std::string_view symbol, theme::ColorRole role) : m_symbol(symbol), m_role(role) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor tint = theme::color(m_role);
        // Disabled icons are drawn at 40 % opacity. The role's colour is looked up on each paint,
        // so a changed theme shows on the next paint.
        if (mode == QIcon::Disabled) tint = theme::withOpacity(tint, 0.4);
        icons::paint(*painter, rect, m_symbol, tint);
    }

    // Draws through paint into a transparent pixmap of exactly the requested size.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap result(size);
        result.fill(Qt::transparent);
        QPainter painter(&result);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return result;
    }

    // QIcon copies its engine through clone; the copy gets the same name and role.
    QIconEngine* clone() const override { return new SymbolIconEngine(m_symbol, m_role); }

private:
    // Holds its own copy of the name, since the caller's string_view need not outlive the icon.
    std::string m_symbol;
    theme::ColorRole m_role;
};

}  // namespace

std::optional<QString> resourceFor(std::string_view symbol) {
    if (const auto file = fileFor(symbol)) return resourcePath(*file);
    return std::nullopt;
}

std::vector<std::string_view> knownSymbols() {
    std::vector<std::string_view> names;
    for (const SymbolRow& row : symbolTable) names.push_back(row.symbol);
    return names;
}

QPixmap pixmap(std::string_view symbol, double side, const QColor& color, double devicePixelRatio) {
    // At least one pixel: side 22 at ratio 1.5 gives 33, and a side of 0 still gives 1.
    const int pixels = std::max(1, static_cast<int>(std::lround(side * devicePixelRatio)));
    const QString path = resourceFor(symbol).value_or(*resourceFor(fallbackSymbol));
    // The key holds the file, the pixel size and the ARGB colour in hex, so each size and tint is
    // rendered once and then served from the cache.
    const QString key = QStringLiteral("symbol:%1:%2:%3").arg(path).arg(pixels).arg(color.rgba(), 0, 16);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;
    QPixmap result = QPixmap::fromImage(render(path, QSize(pixels, pixels), color));
    // The ratio brings the pixmap's logical size back to the side: 33 pixels at 1.5 is 22.
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

void paint(QPainter& painter, const QRectF& rect, std::string_view symbol, const QColor& color) {
    // A non-square rect gets a square of its shorter side, centred; a side of 0 or less draws
    // nothing.
    const double side = std::min(rect.width(), rect.height());
    if (side <= 0) return;
    const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
    const QPixmap image = pixmap(symbol, side, color, ratio);
    const QRectF target(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, image, QRectF(image.rect()));
    painter.restore();
}

// QIcon takes ownership of the engine and deletes it.
QIcon icon(std::string_view symbol, theme::ColorRole role) { return QIcon(new SymbolIconEngine(symbol, role)); }

}  // namespace harrowfen::icons
