#pragma once
// The program's stored user settings: QSettings of organisation and
// application "Harrowfen" (an INI file, $XDG_CONFIG_HOME/Harrowfen/Harrowfen.conf).
// Read at each use; written on user action, then synced.

#include <QSettings>
#include <QVariant>
#include <memory>
#include <optional>
#include <string>

namespace harrowfen::platform {

// The settings file Harrowfen/Harrowfen.conf in the settings folder
// `configHome` (SystemContext::configHome); with an empty one, where QSettings
// of organisation and application "Harrowfen" keeps it (the same file when
// $XDG_CONFIG_HOME names that folder).
std::unique_ptr<QSettings> openSettingsIn(const std::string& configHome);
// openSettingsIn with QSettings' own choice of folder.
std::unique_ptr<QSettings> openSettings();
// The file openSettingsIn(configHome) reads; empty for QSettings' own choice.
QString settingsFile(const std::string& configHome);

// A stored truth value: a bool, or a text (the INI file keeps every value as
// text) "true", "yes", "on", "1" or "false", "no", "off", "0", in any case and
// with spaces around; a number 1 or 0. None for anything else, absence included.
std::optional<bool> storedBool(const QVariant& value);

}  // namespace harrowfen::platform
