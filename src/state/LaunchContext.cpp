/*
 * Reads the launch switches from the argument list and recognises the bundle's executable path.
 */
#include "state/LaunchContext.h"

#include <algorithm>

#include "model/Demo.h"

namespace harrowfen {

LaunchArguments LaunchArguments::from(const std::vector<std::string>& arguments) {
    const auto has = [&](std::string_view flag) {
        return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
    };
    // Demo mode is left to Demo::enabledFor; only "--scan" is matched here, as a whole argument.
    return {Demo::enabledFor(arguments), has("--scan")};
}

bool isBundleExecutable(std::string_view executablePath) {
    constexpr std::string_view tail = "/bin/Harrowfen";
    if (!executablePath.ends_with(tail)) return false;
    std::string_view bundle = executablePath.substr(0, executablePath.size() - tail.size());
    const std::size_t slash = bundle.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? bundle : bundle.substr(slash + 1);
    // Something must precede ".app": "/x/.app/bin/Harrowfen" yields the name ".app", of size 4,
    // and is rejected.
    return name.size() > 4 && name.ends_with(".app");
}

}  // namespace harrowfen
