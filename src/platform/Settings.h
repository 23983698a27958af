#pragma once
// The program's stored user settings: QSettings of organisation and
// application "Harrowfen" (an INI file, $XDG_CONFIG_HOME/Harrowfen/Harrowfen.conf).
// Read at each use; written on user action, then synced.

#include <QSettings>
#include <QVariant>
#include <memory>
#include <optional>

namespace harrowfen::platform {

std::unique_ptr<QSettings> openSettings();

// A stored truth value: a bool, or the text "true" or "false" (the INI file
// keeps every value as text). None for anything else, absence included.
std::optional<bool> storedBool(const QVariant& value);

}  // namespace harrowfen::platform
