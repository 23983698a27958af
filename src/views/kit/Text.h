#pragma once
// Small helpers for texts on screen.

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <string_view>

namespace harrowfen {

// UTF-8 bytes of the model (names, titles, byte figures) as a QString.
inline QString qText(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// A tooltip that shows `text` literally: tooltips guess between plain and rich
// text, so outside text (versions, names) is escaped inside an explicit
// rich-text paragraph.
inline QString plainToolTip(const QString& text) {
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

// The least width that keeps a name or a title readable in `font`: room for
// about a dozen average characters, which shows most file, folder and process
// names whole and tells the longer ones apart by their start.
inline constexpr int readableCharacters = 12;
inline int readableWidth(const QFont& font) { return readableCharacters * QFontMetrics(font).averageCharWidth(); }

}  // namespace harrowfen
