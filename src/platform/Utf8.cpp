/*
 * Repairs invalid UTF-8 through Qt's decoder and counts characters with a byte test.
 */
#include "platform/Utf8.h"

#include <QByteArray>
#include <QString>

namespace harrowfen::platform {

std::string toValidUtf8(std::string_view bytes) {
    if (bytes.empty()) return {};
    const QByteArray utf8 = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

std::size_t characterCount(std::string_view utf8) {
    std::size_t count = 0;
    // "é" is C3 A9: only C3 counts, since bytes 0x80–0xBF continue a sequence.
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace harrowfen::platform
