#include "platform/Settings.h"

#include <QSettings>

#include "platform/Log.h"

namespace harrowfen::platform {

QString settingsFile(const std::string& configHome) {
    if (configHome.empty()) return {};
    return QString::fromLocal8Bit(configHome.data(), static_cast<qsizetype>(configHome.size())) +
           QStringLiteral("/Harrowfen/Harrowfen.conf");
}

QtSettingsStore::QtSettingsStore(const std::string& configHome) : m_file(settingsFile(configHome)) {}

QtSettingsStore QtSettingsStore::atFile(const QString& file) {
    QtSettingsStore store;
    store.m_file = file;
    return store;
}

QVariant QtSettingsStore::value(const QString& key) const {
    if (m_file.isEmpty()) return m_unsaved.value(key);
    return QSettings(m_file, QSettings::IniFormat).value(key);
}

void QtSettingsStore::setValue(const QString& key, const QVariant& value) {
    if (m_file.isEmpty()) {
        qCDebug(logPlatform) << "no settings folder is known; the setting" << key << "is kept for this run only";
        m_unsaved.insert(key, value);
        return;
    }
    QSettings settings(m_file, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        qCDebug(logPlatform) << "the settings file" << m_file << "cannot be written; the setting" << key
                             << "is lost when the program ends";
    }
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
