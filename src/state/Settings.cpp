#include "state/Settings.h"

#include <cmath>
#include <limits>

#include "platform/Settings.h"

namespace harrowfen {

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

bool alertsEnabled(const QVariant& stored) { return platform::storedBool(stored).value_or(defaultAlertsEnabled); }

}  // namespace Settings

}  // namespace harrowfen
