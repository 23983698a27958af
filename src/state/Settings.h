#pragma once
// The two stored user settings the store owns, "largeFileMinMB" and
// "alertsEnabled". They are read afresh at every use and never cached, so a
// change made in the Settings window takes effect at the next scan or tick.

#include <QSettings>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <string>

namespace harrowfen {

// Where the settings live. An interface so that tests never touch the user's
// real settings.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // An invalid QVariant when the key is absent.
    virtual QVariant value(const QString& key) const = 0;
    // Written and flushed at once.
    virtual void setValue(const QString& key, const QVariant& value) = 0;
};

// The program's settings file (platform::openSettingsIn of the settings folder
// SystemContext::configHome), opened afresh for every read and write.
class QtSettingsStore final : public SettingsStore {
public:
    explicit QtSettingsStore(std::string configHome);
    QVariant value(const QString& key) const override;
    void setValue(const QString& key, const QVariant& value) override;
    // Empty when no settings folder is known (QSettings' own choice).
    QString fileName() const;

private:
    std::string m_configHome;
};

// In memory, for tests and the demo tools.
class MemorySettingsStore final : public SettingsStore {
public:
    QVariant value(const QString& key) const override { return m_values.value(key); }
    void setValue(const QString& key, const QVariant& value) override { m_values.insert(key, value); }

private:
    QVariantMap m_values;
};

namespace Settings {

inline const QString largeFileMinMBKey = QStringLiteral("largeFileMinMB");
inline const QString alertsEnabledKey = QStringLiteral("alertsEnabled");
inline constexpr std::int64_t defaultLargeFileMinMB = 200;
inline constexpr bool defaultAlertsEnabled = true;

// Pure readings of a stored value, tolerant of numbers and booleans stored as
// text. A large-file minimum that is not a positive number counts as absent.
std::int64_t largeFileMinMB(const QVariant& stored);
bool alertsEnabled(const QVariant& stored);
// The minimum in bytes: megabytes of 1,000,000 bytes, saturating at INT64_MAX
// (also for a stored number too large for 64 bits).
std::int64_t largeFileMinBytes(const QVariant& stored);

inline std::int64_t largeFileMinMB(const SettingsStore& store) {
    return largeFileMinMB(store.value(largeFileMinMBKey));
}
inline std::int64_t largeFileMinBytes(const SettingsStore& store) {
    return largeFileMinBytes(store.value(largeFileMinMBKey));
}
inline bool alertsEnabled(const SettingsStore& store) { return alertsEnabled(store.value(alertsEnabledKey)); }

}  // namespace Settings

}  // namespace harrowfen
