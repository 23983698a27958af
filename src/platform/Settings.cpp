#include "platform/Settings.h"

namespace harrowfen::platform {

QString settingsFile(const std::string& configHome) {
    if (configHome.empty()) return {};
    return QString::fromLocal8Bit(configHome.data(), static_cast<qsizetype>(configHome.size())) +
           QStringLiteral("/Harrowfen/Harrowfen.conf");
}

std::unique_ptr<QSettings> openSettings() { return openSettingsIn({}); }

std::unique_ptr<QSettings> openSettingsIn(const std::string& configHome) {
    const QString file = settingsFile(configHome);
    if (file.isEmpty()) return std::make_unique<QSettings>(QStringLiteral("Harrowfen"), QStringLiteral("Harrowfen"));
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

std::optional<bool> storedBool(const QVariant& value) {
    if (!value.isValid()) return std::nullopt;
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == u"true" || text == u"yes" || text == u"on" || text == u"1") return true;
    if (text == u"false" || text == u"no" || text == u"off" || text == u"0") return false;
    return std::nullopt;
}

}  // namespace harrowfen::platform
