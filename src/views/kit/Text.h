#pragma once
// Small helpers for texts on screen.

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

}  // namespace harrowfen
