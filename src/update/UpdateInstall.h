#pragma once
// Putting an unpacked, checked bundle in the place of the installed one.

#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <variant>

#include "update/UpdateFeed.h"

namespace harrowfen {

// A new, empty folder beside `bundle` (same file system, so that the bundles
// can be exchanged), named ".NAME.update-XXXXXX", with every symbolic link in
// its path resolved; none when it cannot be made.
std::optional<std::string> makeUpdateFolderBeside(const std::string& bundle);

// Removes the update folders beside `bundle` that an earlier run left behind
// (it ended before it could install or discard them).
void removeLeftUpdateFolders(const std::string& bundle);

struct PreparedUpdate {
    std::string folder;  // beside the installed bundle
    std::string bundle;  // the checked new bundle inside `folder`
};

// Checks the downloaded archive's length, SHA-256 and signature, and only
// then unpacks it into a new folder beside `installedBundle` and checks the
// bundle it holds. The reason on refusal, with that folder removed again.
// The archive is removed either way. Reads and writes files for as long as
// the archive takes: run it off the main thread. Thread-safe.
std::variant<PreparedUpdate, QString> prepareUpdate(const std::string& archive, const UpdateFeed& feed,
                                                    const QByteArray& publicKey, const std::string& installedBundle);

// Exchanges `staged` and `bundle` in one step (renameat2 RENAME_EXCHANGE), so
// that at every moment one complete bundle is at `bundle`; then removes
// `stagingFolder`, which holds the old bundle by then. Nothing is removed when
// the exchange fails. The reason on failure.
std::optional<QString> exchangeBundles(const std::string& staged, const std::string& bundle,
                                       const std::string& stagingFolder);

}  // namespace harrowfen
