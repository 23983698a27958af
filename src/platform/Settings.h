#pragma once
// The program's stored user settings, one store for every library that keeps
// a choice (the store's thresholds, the updater's choices): an INI file
// Harrowfen/Harrowfen.conf in the settings folder SystemContext::configHome.
// Read afresh at each use, so a change by another writer counts at once;
// written on user action, then synced.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <string>

namespace harrowfen::platform {

// Where the settings live. An interface so that tests never touch the user's
// real settings.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // An invalid QVariant when the key is absent.
    virtual QVariant value(const QString& key) const = 0;
    // Written and flushed at once. False when it could not be saved (logged);
    // the value is then kept for this run only and lost when the program ends,
    // and the caller tells the user where the change was made.
    virtual bool setValue(const QString& key, const QVariant& value) = 0;
};

// The settings file in the settings folder `configHome`, opened afresh for
// every read and write. With no settings folder (no home folder either) the
// values live in memory for the run and nothing is written. Only a regular
// file (or none yet) of at most maxFileBytes is ever opened: a named pipe, a
// device or a folder at its place, or a larger file, counts as no settings
// file (logged), and is neither read, which could block for ever or take
// seconds and gigabytes of memory (every read parses the whole file), nor
// written; changes then live for the run only, as do changes that could not
// be written to a usable file.
class QtSettingsStore final : public SettingsStore {
public:
    // The program's few keys take a few hundred bytes, and a file edited by
    // hand with comments stays far below this; a file this large is still
    // read and parsed in a few milliseconds at each use.
    static constexpr std::int64_t maxFileBytes = 256 * 1024;

    explicit QtSettingsStore(const std::string& configHome);
    // A store over the INI file at `file` itself (for tests and tools).
    static QtSettingsStore atFile(const QString& file);

    QVariant value(const QString& key) const override;
    bool setValue(const QString& key, const QVariant& value) override;
    // Empty when no settings folder is known.
    const QString& fileName() const { return m_file; }

private:
    QtSettingsStore() = default;

    // Whether the settings file may be opened: none yet, or a regular file of at most maxFileBytes.
    bool fileUsable() const;
    // Logs, once per store, why the settings file is not used.
    void reportUnusable(const QString& why) const;

    QString m_file;
    QVariantMap m_unsaved;  // the changes that could not be saved, held for the run
    mutable bool m_reportedUnusable = false;
};

// In memory, for tests and the demo tools.
class MemorySettingsStore final : public SettingsStore {
public:
    QVariant value(const QString& key) const override { return m_values.value(key); }
    bool setValue(const QString& key, const QVariant& value) override {
        m_values.insert(key, value);
        return true;
    }

private:
    QVariantMap m_values;
};

// The settings file in the settings folder `configHome`; empty for an empty one.
QString settingsFile(const std::string& configHome);

// A stored truth value: a bool, or a text (the INI file keeps every value as
// text) "true", "yes", "on", "1" or "false", "no", "off", "0", in any case and
// with spaces around; a number 1 or 0. None for anything else, absence included.
std::optional<bool> storedBool(const QVariant& value);

}  // namespace harrowfen::platform
