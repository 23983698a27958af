#include "state/Settings.h"

#include <cmath>
#include <limits>

namespace harrowfen {

QtSettingsStore::QtSettingsStore(std::string configHome) {
    if (!configHome.empty())
        m_fileName = QString::fromLocal8Bit(configHome.data(), static_cast<qsizetype>(configHome.size())) +
                     QStringLiteral("/Harrowfen/Harrowfen.conf");
}

std::unique_ptr<QSettings> QtSettingsStore::open() const {
    if (m_fileName.isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("Harrowfen"), QStringLiteral("Harrowfen"));
    return std::make_unique<QSettings>(m_fileName, QSettings::IniFormat);
}

QVariant QtSettingsStore::value(const QString& key) const { return open()->value(key); }

void QtSettingsStore::setValue(const QString& key, const QVariant& value) {
    const auto settings = open();
    settings->setValue(key, value);
    settings->sync();
}

namespace Settings {

namespace {

constexpr std::int64_t kBytesPerMB = 1'000'000;
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();

// A positive number of megabytes, possibly fractional or beyond 64 bits; none
// for anything else (absent, zero, negative, not a number).
std::optional<double> positiveMegabytes(const QVariant& stored) {
    if (!stored.isValid()) return std::nullopt;
    bool ok = false;
    const double value = stored.toString().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value <= 0) return std::nullopt;
    return value;
}

}  // namespace

std::int64_t largeFileMinMB(const QVariant& stored) {
    const auto megabytes = positiveMegabytes(stored);
    if (!megabytes) return defaultLargeFileMinMB;
    if (*megabytes >= static_cast<double>(kInt64Max)) return kInt64Max;
    // A fractional figure counts as its whole megabytes, at least one.
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(*megabytes));
}

std::int64_t largeFileMinBytes(const QVariant& stored) {
    const std::int64_t megabytes = largeFileMinMB(stored);
    if (megabytes > kInt64Max / kBytesPerMB) return kInt64Max;
    return megabytes * kBytesPerMB;
}

bool alertsEnabled(const QVariant& stored) {
    if (!stored.isValid()) return defaultAlertsEnabled;
    if (stored.typeId() == QMetaType::Bool) return stored.toBool();
    const QString text = stored.toString().trimmed().toLower();
    if (text == u"true" || text == u"yes" || text == u"on" || text == u"1") return true;
    if (text == u"false" || text == u"no" || text == u"off" || text == u"0") return false;
    return defaultAlertsEnabled;
}

}  // namespace Settings

}  // namespace harrowfen
