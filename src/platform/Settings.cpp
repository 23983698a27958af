/*
 * Keeps the user's settings in an INI file through QSettings, behind a check made before every
 * open. value and setValue first ask fileUsable, which stats the file and refuses anything but a
 * missing or small regular file; when it refuses, or when a write fails, the value goes to
 * m_unsaved, which value consults before the file.
 */
#include "platform/Settings.h"

#include <sys/stat.h>

#include <QFile>
#include <QSettings>
#include <cerrno>
#include <utility>

#include "platform/Log.h"

namespace harrowfen::platform {

QString settingsFile(const std::string& configHome) {
    // An empty folder gives an empty name, which fileUsable treats as no file.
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

void QtSettingsStore::reportUnusable(const QString& why) const {
    // exchange returns the previous flag, so only the first call logs.
    if (std::exchange(m_reportedUnusable, true)) return;
    qCWarning(logPlatform).noquote()
        << QStringLiteral("the settings file %1 %2; it counts as absent and is never opened").arg(m_file, why);
}

bool QtSettingsStore::fileUsable() const {
    if (m_file.isEmpty()) return false;
    // stat, unlike open, never waits on a named pipe or a device; a link to a regular file is fine.
    struct ::stat info {};
    if (::stat(QFile::encodeName(m_file).constData(), &info) != 0) {
        // A missing file is usable: QSettings creates it on the first write.
        if (errno == ENOENT) return true;
        reportUnusable(QStringLiteral("cannot be examined"));
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        reportUnusable(QStringLiteral("is not a regular file"));
        return false;
    }
    // The length a reader sees: a sparse file counts whole.
    if (info.st_size > maxFileBytes) {
        reportUnusable(QStringLiteral("holds %1 bytes, more than the %2 a settings file may hold")
                           .arg(info.st_size)
                           .arg(maxFileBytes));
        return false;
    }
    return true;
}

QVariant QtSettingsStore::value(const QString& key) const {
    // A change that could not be saved holds for the run, over the file.
    if (const auto held = m_unsaved.constFind(key); held != m_unsaved.constEnd()) return *held;
    if (!fileUsable()) return {};
    return QSettings(m_file, QSettings::IniFormat).value(key);
}

bool QtSettingsStore::setValue(const QString& key, const QVariant& value) {
    if (!fileUsable()) {
        qCWarning(logPlatform) << "no usable settings file; the setting" << key << "is kept for this run only";
        m_unsaved.insert(key, value);
        return false;
    }
    QSettings settings(m_file, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    // A write failure shows only in status after sync, so it is checked here rather than after
    // setValue.
    if (settings.status() != QSettings::NoError) {
        qCWarning(logPlatform) << "the settings file" << m_file << "cannot be written; the setting" << key
                               << "is lost when the program ends";
        m_unsaved.insert(key, value);
        return false;
    }
    // A saved value drops its held copy, so later reads come from the file again, including
    // changes by other writers.
    m_unsaved.remove(key);
    return true;
}

std::optional<bool> storedBool(const QVariant& value) {
    if (!value.isValid()) return std::nullopt;
    // A bool variant answers directly; anything else is compared as text, so an INI value "Yes"
    // and an integer 0 both count.
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    const QString text = value.toString().trimmed().toLower();
    if (text == u"true" || text == u"yes" || text == u"on" || text == u"1") return true;
    if (text == u"false" || text == u"no" || text == u"off" || text == u"0") return false;
    return std::nullopt;
}

}  // namespace harrowfen::platform
