/*
 * Builds the SystemContext from the process environment, the passwd database and the process ids,
 * or around a given home folder. Each user folder comes from chooseUserFolder, which prefers an
 * absolute variable and otherwise appends a fixed relative part to the home chosen by
 * chooseHomeFolder and checked by usableHomeFolder.
 */
#include "platform/SystemContext.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/PathText.h"

namespace harrowfen::platform {

namespace {

// The passwd entry's home folder of `uid`; empty when there is none.
std::string accountHomeFolder(uid_t uid) {
    const long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no bound; 16384 bytes is used then.
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // A failed lookup and an absent entry both give an empty home.
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &result) != 0 || !result || !result->pw_dir) return {};
    return result->pw_dir;
}

bool isAbsolute(const char* path) { return path && path[0] == '/'; }

}  // namespace

std::chrono::system_clock::time_point SystemContext::now() const {
    return clock ? clock() : std::chrono::system_clock::now();
}

SystemContext SystemContext::fromEnvironment() {
    SystemContext context;
    const char* environmentHome = std::getenv("HOME");
    // An absolute $HOME is taken without consulting the passwd entry, even when it names the root
    // and so yields an empty home.
    context.home = isAbsolute(environmentHome) ? chooseHomeFolder(environmentHome, nullptr)
                                               : chooseHomeFolder(nullptr, accountHomeFolder(::getuid()).c_str());
    context.dataHome = chooseUserFolder(std::getenv("XDG_DATA_HOME"), context.home, ".local/share");
    context.configHome = chooseUserFolder(std::getenv("XDG_CONFIG_HOME"), context.home, ".config");
    context.cacheHome = chooseUserFolder(std::getenv("XDG_CACHE_HOME"), context.home, ".cache");
    context.bundle = mainBundle();
    context.uid = static_cast<std::uint32_t>(::getuid());
    context.pid = static_cast<std::int32_t>(::getpid());
    return context;
}

SystemContext SystemContext::forHome(std::string_view home) {
    SystemContext context;
    // No variable is read, so $XDG_* cannot move these folders; uid and pid stay 0.
    context.home = usableHomeFolder(home);
    context.dataHome = chooseUserFolder(nullptr, context.home, ".local/share");
    context.configHome = chooseUserFolder(nullptr, context.home, ".config");
    context.cacheHome = chooseUserFolder(nullptr, context.home, ".cache");
    return context;
}

std::string usableHomeFolder(std::string_view path) {
    if (path.empty() || path.front() != '/') return {};
    // Only "/", "." and ".." pieces: the root folder however it is written.
    bool root = true;
    // Splits at each '/': "/.." gives the pieces "" and "..", so it counts as root, while
    // "/home/u" stops at "home". After the last piece pos passes the end, which ends the loop.
    for (std::size_t pos = 0; pos < path.size() && root;) {
        const std::size_t end = std::min(path.find('/', pos), path.size());
        const std::string_view piece = path.substr(pos, end - pos);
        root = piece.empty() || piece == "." || piece == "..";
        pos = end + 1;
    }
    if (root) return {};
    return std::string(withoutTrailingSlash(path));
}

std::string chooseHomeFolder(const char* environmentHome, const char* accountHome) {
    if (isAbsolute(environmentHome)) return usableHomeFolder(environmentHome);
    if (isAbsolute(accountHome)) return usableHomeFolder(accountHome);
    return {};
}

std::string chooseUserFolder(const char* environmentValue, const std::string& home, std::string_view belowHome) {
    // A relative variable falls through to the home-based default: home "/home/u" with ".config"
    // gives "/home/u/.config".
    if (isAbsolute(environmentValue)) return std::string(withoutTrailingSlash(environmentValue));
    if (home.empty()) return {};
    return home + "/" + std::string(belowHome);
}

}  // namespace harrowfen::platform
