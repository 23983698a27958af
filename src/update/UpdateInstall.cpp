/*
 * Stages and installs an update beside the installed bundle. prepareUpdate checks the archive
 * against the feed, then unpacks it into a fresh hidden folder made by makeUpdateFolderBeside in
 * the bundle's parent folder, and checks the unpacked bundle. It removes the archive whatever the
 * result, and a refused staging folder too. exchangeBundles swaps the staged and installed bundles
 * with one rename, and removeLeftUpdateFolders deletes entries with the same name prefix left by
 * earlier runs.
 */
#include "update/UpdateInstall.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/PathFacts.h"
#include "platform/PathText.h"
#include "platform/Trash.h"
#include "update/UpdateArchive.h"
#include "update/UpdateSignature.h"

namespace harrowfen {

namespace {

struct UpdateFolderName {
    std::string folder;  // holding the bundle, with its trailing "/"
    std::string prefix;  // ".NAME.update-"
};

// A path whose last component is the whole path, with no parent folder, gives none; a bundle named
// "App.app" gets the prefix ".App.app.update-".
std::optional<UpdateFolderName> updateFolderName(const std::string& bundle) {
    const std::string_view path = platform::withoutTrailingSlash(bundle);
    const auto name = platform::lastPathComponent(path);
    if (name == path) return std::nullopt;
    return UpdateFolderName{std::string(path.substr(0, path.size() - name.size())),
                            "." + std::string(name) + ".update-"};
}

}  // namespace

void removeLeftUpdateFolders(const std::string& bundle) {
    const auto name = updateFolderName(bundle);
    if (!name) return;
    for (const auto& entry : platform::listFolder(name->folder)) {
        // Only the name prefix is matched, and each matching entry is removed as a whole tree.
        if (entry.starts_with(name->prefix)) platform::deleteTree(name->folder + entry);
    }
}

std::optional<std::string> makeUpdateFolderBeside(const std::string& bundle) {
    const auto name = updateFolderName(bundle);
    if (!name) return std::nullopt;
    std::string pattern = name->folder + name->prefix + "XXXXXX";
    // mkdtemp replaces the six X's of pattern in place and creates the folder, so pattern then
    // names the new folder.
    if (!::mkdtemp(pattern.data())) return std::nullopt;
    std::string resolved = platform::canonicalPath(pattern);
    // If the path cannot be resolved, the folder just made is removed so no empty folder is left.
    if (resolved.empty()) {
        platform::deleteTree(pattern);
        return std::nullopt;
    }
    return resolved;
}

std::variant<PreparedUpdate, QString> prepareUpdate(const std::string& archive, const UpdateFeed& feed,
                                                    const QByteArray& publicKey, const std::string& installedBundle) {
    // The lambda lets every outcome fall through to the single archive removal below.
    std::variant<PreparedUpdate, QString> result = [&]() -> std::variant<PreparedUpdate, QString> {
        if (const auto refused = checkUpdateArchive(archive, feed, publicKey)) return *refused;
        const auto folder = makeUpdateFolderBeside(installedBundle);
        if (!folder) return QStringLiteral("The update cannot be unpacked beside the program.");
        auto unpacked = unpackUpdate(archive, *folder);
        std::optional<QString> refused;
        if (const auto* reason = std::get_if<QString>(&unpacked)) {
            refused = *reason;
        } else {
            refused = checkUnpackedBundle(std::get<UnpackedBundle>(unpacked).path, feed.build, feed.version);
        }
        // Both an unpack failure and a failed bundle check remove the whole staging folder, with
        // any partial contents.
        if (refused) {
            platform::deleteTree(*folder);
            return *refused;
        }
        return PreparedUpdate{*folder, std::get<UnpackedBundle>(unpacked).path};
    }();
    platform::deleteTree(archive);
    return result;
}

std::optional<QString> exchangeBundles(const std::string& staged, const std::string& bundle,
                                       const std::string& stagingFolder) {
    // errno is read at once for the message; on failure nothing has moved, so both bundles stay
    // where they were.
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, bundle.c_str(), RENAME_EXCHANGE) != 0) {
        return QStringLiteral("The update could not be installed: %1").arg(QString::fromLocal8Bit(strerror(errno)));
    }
    // After the swap the old bundle sits at the staged path inside stagingFolder, so removing that
    // folder discards it.
    platform::deleteTree(stagingFolder);
    return std::nullopt;
}

}  // namespace harrowfen
