#include "platform/Utf8.h"

#include <QByteArray>
#include <QString>

namespace harrowfen::platform {

std::string toValidUtf8(std::string_view bytes) {
    if (bytes.empty()) return {};
    const QByteArray utf8 =
        QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

}  // namespace harrowfen::platform
