#pragma once
// The two stored user settings the store owns, "largeFileMinMB" and
// "alertsEnabled". They are read afresh at every use and never cached, so a
// change made in the Settings window takes effect at the next scan or tick.

#include <QString>
#include <QVariant>

#include <cstdint>

#include "platform/Settings.h"

namespace harrowfen {

// The one settings store of the program lives below the store and the updater.
using platform::MemorySettingsStore;
using platform::QtSettingsStore;
using platform::SettingsStore;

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
