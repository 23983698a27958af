/*
 * Bodies for the file, tool and display helpers. The FileInfo queries return 0, nothing or an
 * empty list, Shell::run returns a default record, and Fmt builds text directly from counts, paths
 * and dates.
 */
#include "model/Util.h"

#include "platform/Home.h"

// Placeholder bodies; the real ones replace this file.
namespace harrowfen {

namespace FileInfo {
std::int64_t allocatedSize(const std::string&) { return 0; }
std::optional<TimePoint> modified(const std::string&) { return std::nullopt; }
std::optional<TimePoint> lastOpened(const std::string&) { return std::nullopt; }
std::vector<std::string> whereFrom(const std::string&) { return {}; }
}  // namespace FileInfo

namespace Shell {
Result run(const std::string&, const std::vector<std::string>&, double, const Environment&) {
    return {};
}
}  // namespace Shell

namespace Fmt {
std::string bytes(std::int64_t count) { return std::to_string(count) + " bytes"; }
std::string bytesOfUnsigned(std::uint64_t count) { return std::to_string(count) + " bytes"; }
std::string displayPath(std::string_view path, std::string_view home) {
    // A plain text prefix test: with home "/home/user", the path "/home/user/Docs" becomes
    // "~/Docs" and "/home/user" becomes "~". An empty home leaves every path as it is.
    if (!home.empty() && path.substr(0, home.size()) == home)
        return "~" + std::string(path.substr(home.size()));
    return std::string(path);
}
std::string displayPath(std::string_view path) { return displayPath(path, platform::homeFolder()); }
std::string relative(const std::optional<TimePoint>& date, TimePoint) {
    return date ? std::string("recently") : std::string("\u2014");
}
std::string relative(const std::optional<TimePoint>& date) {
    return relative(date, std::chrono::system_clock::now());
}
}  // namespace Fmt

}  // namespace harrowfen
