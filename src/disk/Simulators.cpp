/*
 * Finds the simulator devices and downloaded simulator runtimes in the user's developer folders
 * and turns each one into a rebuildable cleanup item. scanSimulators first walks the device
 * folders. For each it reads device.plist for a name and runtime and measures the folder. It then
 * runs the simulator tool's runtime listing and hands the JSON to parseRuntimeList.
 * runtimeDisplayName and runtimePlatform turn a runtime identifier into readable text for those
 * items. Device and runtime identifiers are checked before any item is built, because each one
 * ends up as an argument to the tool's delete command.
 */
#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include "disk/DiskKnowledge.h"
#include "disk/DiskScanner.h"
#include "disk/FolderEntries.h"
#include "model/Iso8601.h"
#include "model/SimulatorIds.h"
#include "model/Util.h"
#include "platform/PathText.h"
#include "platform/PropertyList.h"

namespace harrowfen {

namespace {

// Listing runtimes makes the tool look at every downloaded image; it answers
// within seconds, but must never hold a scan for long.
constexpr double kRuntimeListTimeLimit = 20.0;

// Removed wherever it occurs in an identifier, not only at its start.
constexpr std::string_view kRuntimePrefix = "com.apple.CoreSimulator.SimRuntime.";
constexpr std::string_view kDevicesFolder = "Library/Developer/CoreSimulator/Devices";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Copies the text between occurrences of the prefix and drops each occurrence:
// "com.apple.CoreSimulator.SimRuntime.iOS-18-2" gives "iOS-18-2", and text without the prefix
// comes back unchanged.
std::string withoutRuntimePrefix(std::string_view identifier) {
    std::string result;
    std::size_t start = 0;
    for (auto at = identifier.find(kRuntimePrefix); at != std::string_view::npos;
         at = identifier.find(kRuntimePrefix, start)) {
        result.append(identifier.substr(start, at - start));
        start = at + kRuntimePrefix.size();
    }
    result.append(identifier.substr(start));
    return result;
}

std::string toStd(const QString& text) { return text.toStdString(); }

CleanItem makeDeviceItem(const std::string& folder, const std::string& deviceName, const std::string& runtimeName,
                         std::int64_t size) {
    // The delete action names the device by the last component of its folder path, which
    // scanSimulators has already checked is a device identifier.
    CleanItem item =
        makeCleanItem(folder, deviceName + " (" + runtimeName + ")", folder, DiskCategory::rebuildable, size,
                      {"Simulator device",
                       "A simulated " + deviceName + " running " + runtimeName +
                           ", with every app you installed into it and their data.",
                       "Xcode / Simulator.app \u2014 created when you pick a destination or add a device.",
                       "Apps and data installed in this simulator (logins, test data, photos added). Xcode can "
                       "create a fresh one anytime.",
                       Safety::safe, "iphone.gen3"},
                      CleanAction::simctlDeleteDevice(std::string(platform::lastPathComponent(folder))));
    // The modification date is taken from the device's "data" subfolder, not from the device
    // folder itself.
    item.modified = FileInfo::modified(joinPath(folder, "data"));
    return item;
}

CleanItem makeRuntimeItem(const std::string& identifier, const std::string& platform, const std::string& version,
                          std::int64_t size, std::optional<TimePoint> lastUsed) {
    const std::string os = platform + " " + version;
    // The id is "runtime:" plus the identifier and there is no path, because a runtime is removed
    // through the tool by its identifier rather than by trashing a folder.
    CleanItem item = makeCleanItem(
        "runtime:" + identifier, os + " Simulator Runtime", std::nullopt, DiskCategory::rebuildable, size,
        {"Simulator runtime", "The full " + os + " operating system image that simulators of that version boot from.",
         "Xcode \u203a Settings \u203a Components (downloaded on demand).",
         "You can't run " + os +
             " simulators until you download it again in Xcode (several GB). Devices "
             "using it become 'unavailable'.",
         Safety::caution, "cpu"},
        CleanAction::simctlDeleteRuntime(identifier));
    // Stays empty when the listing had no "lastUsedAt" string or when that string did not parse.
    item.lastOpened = lastUsed;
    return item;
}

}  // namespace

std::string DiskScanner::runtimeDisplayName(std::string_view runtimeIdentifier) {
    // After the prefix is removed, hyphens become spaces: "iOS-18-2" becomes "iOS 18 2".
    std::string spaced = withoutRuntimePrefix(runtimeIdentifier);
    for (char& c : spaced)
        if (c == '-') c = ' ';

    // Two digit runs separated by one space are joined by a point, left to
    // right without overlap: "iOS 18 2" gives "iOS 18.2", "17 0 1" gives "17.0 1".
    std::string result;
    std::size_t i = 0;
    // Non-digits are copied one at a time. A digit run is copied whole, and if exactly one space
    // and another digit run follow, that run is appended after a point. Scanning resumes past it,
    // so a third run stays separate.
    while (i < spaced.size()) {
        if (!isDigit(spaced[i])) {
            result += spaced[i++];
            continue;
        }
        std::size_t j = i;
        while (j < spaced.size() && isDigit(spaced[j])) ++j;
        result.append(spaced, i, j - i);
        if (j + 1 < spaced.size() && spaced[j] == ' ' && isDigit(spaced[j + 1])) {
            std::size_t k = j + 1;
            while (k < spaced.size() && isDigit(spaced[k])) ++k;
            result += '.';
            result.append(spaced, j + 1, k - j - 1);
            j = k;
        }
        i = j;
    }
    return result;
}

std::string DiskScanner::runtimePlatform(std::string_view runtimeIdentifier) {
    const std::string rest = withoutRuntimePrefix(runtimeIdentifier);
    // Returns the first non-empty piece between hyphens once the prefix is gone: "iOS-18-2" gives
    // "iOS", a leading hyphen is skipped, and an empty or all-hyphen identifier gives "Simulator".
    std::size_t start = 0;
    while (start < rest.size()) {
        const auto dash = rest.find('-', start);
        const auto end = dash == std::string::npos ? rest.size() : dash;
        if (end > start) return rest.substr(start, end - start);
        start = end + 1;
    }
    return "Simulator";
}

std::vector<CleanItem> DiskScanner::parseRuntimeList(std::string_view json) {
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(json.data(), static_cast<qsizetype>(json.size())), &error);
    // Malformed JSON, or a top level that is not an object, yields no runtimes at all.
    if (error.error != QJsonParseError::NoError || !document.isObject()) return {};
    const QJsonObject runtimes = document.object();
    // A single value that is not an object rejects the whole listing, not just that entry.
    for (auto it = runtimes.begin(); it != runtimes.end(); ++it)
        if (!it.value().isObject()) return {};

    std::vector<CleanItem> items;
    for (auto it = runtimes.begin(); it != runtimes.end(); ++it) {
        const QJsonObject entry = it.value().toObject();

        // A whole number that fits 64 bits; fractions and huge values are refused.
        const QJsonValue sizeValue = entry.value(QStringLiteral("sizeBytes"));
        if (!sizeValue.isDouble()) continue;
        const std::int64_t size = sizeValue.toInteger(0);
        // Zero and negative sizes are skipped. So is any number toInteger cannot take exactly,
        // since it then returns its 0 default.
        if (size < 1) continue;

        const QJsonValue deletable = entry.value(QStringLiteral("deletable"));
        // Only an entry whose "deletable" is the boolean true becomes an item; a missing flag
        // counts as not deletable.
        if (!deletable.isBool() || !deletable.toBool()) continue;

        const QJsonValue versionValue = entry.value(QStringLiteral("version"));
        // A missing version shows as "?" in the item's name and texts.
        const std::string version = versionValue.isString() ? toStd(versionValue.toString()) : "?";

        const QJsonValue runtimeValue = entry.value(QStringLiteral("runtimeIdentifier"));
        // A missing runtime identifier reaches runtimePlatform as an empty string and so gives the
        // platform "Simulator".
        const std::string platform = runtimePlatform(runtimeValue.isString() ? toStd(runtimeValue.toString()) : "");

        const QJsonValue identifierValue = entry.value(QStringLiteral("identifier"));
        // The "identifier" field is used when it is a string; only otherwise does the entry's key
        // stand in.
        const std::string identifier = toStd(identifierValue.isString() ? identifierValue.toString() : it.key());
        // The identifier goes back to the tool on delete; never let it read as an option.
        if (!isSimulatorRuntimeId(identifier)) continue;

        std::optional<TimePoint> lastUsed;
        if (const QJsonValue used = entry.value(QStringLiteral("lastUsedAt")); used.isString())
            lastUsed = parseInternetDateTime(toStd(used.toString()));

        items.push_back(makeRuntimeItem(identifier, platform, version, size, lastUsed));
    }
    return items;
}

std::vector<CleanItem> DiskScanner::scanSimulators() {
    std::vector<CleanItem> items;
    // With no home folder the scan reports nothing, and the runtime tool is not run either.
    if (home.empty()) return items;

    // When the devices folder cannot be listed, the scan goes straight on to the runtime listing.
    if (const auto entries = folderEntries(home, kDevicesFolder)) {
        report("Measuring simulators\u2026");
        for (const auto& folder : *entries) {
            // The folder's name is handed to the tool when the device is
            // deleted: only a real device identifier may get that far.
            if (!isSimulatorDeviceId(platform::lastPathComponent(folder))) continue;
            const auto plist = platform::readPropertyList(joinPath(folder, "device.plist"));
            // A device whose plist is missing or not a dictionary is skipped.
            if (!plist.isDictionary()) continue;
            const std::string deviceName = platform::PropertyList::asString(plist.value("name"))
                                               .value_or(std::string(platform::lastPathComponent(folder)));
            const std::string runtimeName =
                runtimeDisplayName(platform::PropertyList::asString(plist.value("runtime")).value_or(""));
            const std::int64_t size = measure(folder);
            // Devices smaller than DiskKnowledge::locationFloor are left out.
            if (size < DiskKnowledge::locationFloor) continue;
            items.push_back(makeDeviceItem(folder, deviceName, runtimeName, size));
        }
    }

    report("Asking Xcode about simulator runtimes\u2026");
    const Shell::Result listed = runToolNow(simulatorTool, {"simctl", "runtime", "list", "-j"}, kRuntimeListTimeLimit);
    // With a nonzero status from the tool, the device items are the whole result.
    if (listed.status != 0) return items;
    std::vector<CleanItem> runtimes = parseRuntimeList(listed.output);
    // Runtime items are moved in after all device items.
    items.insert(items.end(), std::make_move_iterator(runtimes.begin()), std::make_move_iterator(runtimes.end()));
    return items;
}

}  // namespace harrowfen
