#include "app/UpdateInstall.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/PathFacts.h"
#include "platform/PathText.h"
#include "platform/Trash.h"

namespace harrowfen {

std::optional<std::string> makeUpdateFolderBeside(const std::string& bundle) {
    const std::string_view path = platform::withoutTrailingSlash(bundle);
    const auto name = platform::lastPathComponent(path);
    if (name == path) return std::nullopt;
    std::string pattern =
        std::string(path.substr(0, path.size() - name.size())) + "." + std::string(name) + ".update-XXXXXX";
    if (!::mkdtemp(pattern.data())) return std::nullopt;
    std::string resolved = platform::canonicalPath(pattern);
    if (resolved.empty()) {
        platform::deleteTree(pattern);
        return std::nullopt;
    }
    return resolved;
}

std::optional<QString> exchangeBundles(const std::string& staged, const std::string& bundle,
                                       const std::string& stagingFolder) {
    if (::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, bundle.c_str(), RENAME_EXCHANGE) != 0) {
        return QStringLiteral("The update could not be installed: %1").arg(QString::fromLocal8Bit(strerror(errno)));
    }
    platform::deleteTree(stagingFolder);
    return std::nullopt;
}

}  // namespace harrowfen
