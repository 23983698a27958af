/*
 * Manages the staging folders that sit beside an installed bundle. Each one is a hidden sibling
 * named after the bundle, with ".update-" and a random tail. Leftover folders are deleted, new
 * ones are made with mkdtemp and resolved to a canonical path, and a staged bundle is swapped with
 * the installed one in a single rename.
 */
#include "app/UpdateInstall.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/PathFacts.h"
#include "platform/PathText.h"
#include "platform/Trash.h"

namespace harrowfen {

namespace {

struct UpdateFolderName {
    std::string folder;  // holding the bundle, with its trailing "/"
    std::string prefix;  // ".NAME.update-"
};

std::optional<UpdateFolderName> updateFolderName(const std::string& bundle) {
    const std::string_view path = platform::withoutTrailingSlash(bundle);
    const auto name = platform::lastPathComponent(path);
    // A bare name such as "App" has no folder to stage beside; "/opt/App/" gives the folder
    // "/opt/" and the prefix ".App.update-".
    if (name == path) return std::nullopt;
    return UpdateFolderName{std::string(path.substr(0, path.size() - name.size())),
                            "." + std::string(name) + ".update-"};
}

}  // namespace

void removeLeftUpdateFolders(const std::string& bundle) {
    const auto name = updateFolderName(bundle);
    if (!name) return;
    for (const auto& entry : platform::listFolder(name->folder)) {
        if (entry.starts_with(name->prefix)) platform::deleteTree(name->folder + entry);
    }
}

std::optional<std::string> makeUpdateFolderBeside(const std::string& bundle) {
    const auto name = updateFolderName(bundle);
    if (!name) return std::nullopt;
    std::string pattern = name->folder + name->prefix + "XXXXXX";
    if (!::mkdtemp(pattern.data())) return std::nullopt;
    std::string resolved = platform::canonicalPath(pattern);
    // A folder whose path cannot be resolved is removed again rather than left behind.
    if (resolved.empty()) {
        platform::deleteTree(pattern);
        return std::nullopt;
    }
    return resolved;
}

std::optional<QString> exchangeBundles(const std::string& staged, const std::string& bundle,
                                       const std::string& stagingFolder) {
    // RENAME_EXCHANGE swaps both paths atomically, which leaves the old bundle at `staged`; on
    // failure nothing moves and the text for errno is returned.
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, bundle.c_str(), RENAME_EXCHANGE) != 0) {
        return QStringLiteral("The update could not be installed: %1").arg(QString::fromLocal8Bit(strerror(errno)));
    }
    platform::deleteTree(stagingFolder);
    return std::nullopt;
}

}  // namespace harrowfen
