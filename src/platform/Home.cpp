/*
 * Finds the user's home and data folders. Each comes from an environment variable if that value
 * starts with '/', else from the passwd entry (home) or from home/.local/share (data).
 */
#include "platform/Home.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/PathText.h"

namespace harrowfen::platform {

std::string homeFolder() {
    if (const char* env = std::getenv("HOME"); env && env[0] == '/') return std::string(withoutTrailingSlash(env));

    // sysconf returns -1 when no limit is known; 16384 bytes are used then.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<std::size_t>(bufferSize) : 16384);
    passwd entry{};
    passwd* result = nullptr;
    // A null result means no entry for the real user id; a relative or missing pw_dir is refused
    // too.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir &&
        result->pw_dir[0] == '/')
        return std::string(withoutTrailingSlash(result->pw_dir));
    return {};
}

std::string dataHome(const std::string& home) {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return std::string(withoutTrailingSlash(data));
    // An empty home gives an empty data folder rather than a relative ".local/share".
    if (home.empty()) return {};
    return home + "/.local/share";
}

}  // namespace harrowfen::platform
