/*
 * Tests the scanner's simulator scan, which turns device folders under the home folder's
 * CoreSimulator devices path into items and adds runtime items parsed from the JSON the simulator
 * tool prints. Device folders get their sizes from the fixture's injected size map, so a test sets
 * a size just by naming it. A test that wants runtimes writes a shell script into its own
 * temporary folder and points simulatorTool at it; otherwise makeScanner leaves the tool at a path
 * that does not exist. The static helpers for runtime names and for parsing the runtime list are
 * checked directly with tables of inputs.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "disk/ScannerFixture.h"
#include "support/ReadFile.h"

namespace harrowfen {
namespace {

using testing::findItem;
using testing::ids;

// Ends in a slash, so kDevices + udid joins without a separator.
constexpr const char* kDevices = "Library/Developer/CoreSimulator/Devices/";
constexpr const char* kUdid1 = "A1B2C3D4-E5F6-4789-8ABC-DEF012345678";
// Lowercase on purpose: the nesting test lists a 60,000,000-byte device with this identifier, so
// lowercase identifiers are accepted.
constexpr const char* kUdid2 = "b1b2c3d4-e5f6-4789-8abc-def012345678";
constexpr const char* kUdid3 = "C1B2C3D4-E5F6-4789-8ABC-DEF012345678";
constexpr const char* kUdid4 = "D1B2C3D4-E5F6-4789-8ABC-DEF012345678";
constexpr const char* kUdid5 = "E1B2C3D4-E5F6-4789-8ABC-DEF012345678";

// An empty body gives a dict with no keys, which the tests use for a device with neither name nor
// runtime.
std::string devicePlist(const std::string& body) {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

// Values are pasted in unescaped, so callers pass text with no XML markup characters.
std::string nameAndRuntime(const std::string& name, const std::string& runtime) {
    return devicePlist("<key>name</key><string>" + name + "</string><key>runtime</key><string>" + runtime +
                       "</string>");
}

class Simulators : public testing::ScannerTest {
protected:
    // A device folder with the given device.plist text that measures `bytes`.
    std::string device(const std::string& udid, const std::string& plist, std::int64_t bytes) {
        // Only the device folder itself gets a size entry; the data folder below it has none and
        // so measures 0.
        const std::string folder = folderOfSize(kDevices + udid, bytes);
        // The item's modified date is read from this data folder, not from the device folder.
        home.makeFolder(kDevices + udid + "/data");
        // Empty text writes no file, giving a device folder without device.plist.
        if (!plist.empty()) home.writeFile(kDevices + udid + "/device.plist", plist);
        return folder;
    }

    // An executable shell script standing in for the simulator tool.
    std::string fakeTool(const std::string& body) {
        // The script lives in its own folder, outside the scanned home folder.
        const std::string path = tools.writeFile("xcrun", "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }

    testing::TempFolder tools;
};

TEST_F(Simulators, DeviceFoldersBecomeItems) {
    const std::string iphone =
        device(kUdid1, nameAndRuntime("iPhone 16 Pro", "com.apple.CoreSimulator.SimRuntime.iOS-18-2"), 60'000'000);
    // 49,999,999 bytes is left out while the nameless device at exactly 50,000,000 is kept, so the
    // cut-off sits between those two sizes.
    device(kUdid2, nameAndRuntime("iPhone SE", "com.apple.CoreSimulator.SimRuntime.iOS-18-2"), 49'999'999);
    // Large enough to be listed, yet left out because it has no property list.
    device(kUdid3, "", 60'000'000);  // no device.plist
    const std::string nameless = device(kUdid4, devicePlist(""), 50'000'000);
    // Made with folderOfSize and no data folder; its device.plist is a binary property list copied
    // from the fixtures folder.
    const std::string binary = folderOfSize(std::string(kDevices) + kUdid5, 70'000'000);
    std::filesystem::copy_file(HARROWFEN_FIXTURES "/device-binary.plist", binary + "/device.plist");
    // Valid property lists in folders whose names are not device identifiers:
    // such a name must never reach the tool.
    for (const char* name : {"booted", "all", "--help", "device_set"})
        device(name, nameAndRuntime("Fake", "com.apple.CoreSimulator.SimRuntime.iOS-18-2"), 90'000'000);

    const std::string data = iphone + "/data";
    const timespec times[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, data.c_str(), times, 0), 0);

    auto scanner = makeScanner();
    const auto items = scanner.scanSimulators();
    // The three items are iphone, nameless and binary; the 90,000,000-byte folders with
    // non-identifier names are not among them.
    ASSERT_EQ(items.size(), 3u) << ::testing::PrintToString(ids(items));

    const CleanItem* item = findItem(items, iphone);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->name, "iPhone 16 Pro (iOS 18.2)");
    EXPECT_EQ(item->url, iphone);
    EXPECT_EQ(item->size, 60'000'000);
    EXPECT_EQ(item->kind, "Simulator device");
    EXPECT_EQ(item->whatItIs,
              "A simulated iPhone 16 Pro running iOS 18.2, with every app you installed into it and "
              "their data.");
    EXPECT_EQ(item->createdBy, "Xcode / Simulator.app \u2014 created when you pick a destination or add a device.");
    EXPECT_EQ(item->lossIfDeleted,
              "Apps and data installed in this simulator (logins, test data, photos added). Xcode "
              "can create a fresh one anytime.");
    EXPECT_EQ(item->safety, Safety::safe);
    // The delete action carries the folder's identifier, which is why non-identifier folder names
    // must be left out.
    EXPECT_EQ(item->action, CleanAction::simctlDeleteDevice(kUdid1));
    EXPECT_EQ(item->icon, "iphone.gen3");
    EXPECT_EQ(item->category, DiskCategory::rebuildable);
    EXPECT_FALSE(item->lastOpened || item->groupID || item->keeperPath);
    ASSERT_TRUE(item->modified);  // the date of its "data" folder
    EXPECT_EQ(std::chrono::system_clock::to_time_t(*item->modified), 1'700'000'000);

    const CleanItem* fromBinary = findItem(items, binary);
    ASSERT_NE(fromBinary, nullptr);
    EXPECT_EQ(fromBinary->name, "iPhone 16 Pro (iOS 18.2)");

    // Without "name" the folder's name stands in; without "runtime" the
    // runtime part is empty.
    const CleanItem* noName = findItem(items, nameless);
    ASSERT_NE(noName, nullptr);
    EXPECT_EQ(noName->name, std::string(kUdid4) + " ()");

    // Measuring comes before asking the tool, and each text appears once.
    EXPECT_EQ(progress,
              (std::vector<std::string>{"Measuring simulators\u2026", "Asking Xcode about simulator runtimes\u2026"}));
}

TEST_F(Simulators, DevicesReachedThroughALinkAreNotListed) {
    // ~/Library/Developer leads elsewhere: the devices there are not this
    // home folder's.
    testing::TempFolder outside;
    outside.writeFile(std::string("CoreSimulator/Devices/") + kUdid1 + "/device.plist",
                      nameAndRuntime("iPhone", "com.apple.CoreSimulator.SimRuntime.iOS-18-2"));
    home.makeFolder("Library");
    // Library/Developer becomes a link, so the devices path is reached through it.
    ASSERT_EQ(::symlink(outside.path().c_str(), (home / "Library/Developer").c_str()), 0);
    // The size is keyed by the path through the link, so the device would pass the size test if
    // the link were followed.
    sizes[home / (std::string(kDevices) + kUdid1)] = 60'000'000;
    auto scanner = makeScanner();
    EXPECT_TRUE(scanner.scanSimulators().empty());
    // The measuring text is missing, so the devices folder is not walked at all.
    EXPECT_EQ(progress, std::vector<std::string>{"Asking Xcode about simulator runtimes\u2026"});
}

TEST_F(Simulators, WithoutADevicesFolderOnlyTheRuntimesAreAskedFor) {
    auto scanner = makeScanner();
    EXPECT_TRUE(scanner.scanSimulators().empty());
    EXPECT_EQ(progress, (std::vector<std::string>{"Asking Xcode about simulator runtimes\u2026"}));

    // An empty devices folder still reports its text.
    home.makeFolder(kDevices);
    progress.clear();
    // A fresh scanner, so nothing from the first scan carries over.
    auto again = makeScanner();
    EXPECT_TRUE(again.scanSimulators().empty());
    // The measuring text and the runtimes text.
    EXPECT_EQ(progress.size(), 2u);
}

// 1.75 MB that ended the program inside the property-list library: "<?>"
// followed by 250,000 nested arrays, as a device's device.plist and as a
// device backup's Info.plist. Refused unread; the scan goes on.
TEST_F(Simulators, ANestingBombInAPropertyListIsRefused) {
    // 3 + 7 × 250,000 = 1,750,003 bytes.
    std::string bomb = "<?>";
    for (int i = 0; i < 250'000; ++i) bomb += "<array>";
    const std::string bombed = device(kUdid1, bomb, 60'000'000);
    const std::string fine =
        device(kUdid2, nameAndRuntime("iPhone SE", "com.apple.CoreSimulator.SimRuntime.iOS-18-2"), 60'000'000);
    auto scanner = makeScanner();
    const auto items = scanner.scanSimulators();
    EXPECT_EQ(findItem(items, bombed), nullptr);
    EXPECT_NE(findItem(items, fine), nullptr);

    home.writeFile("Library/Application Support/MobileSync/Backup/0000/Info.plist", bomb);
    // The same text as a backup's Info.plist makes the device-name lookup return no name.
    EXPECT_EQ(DiskScanner::backupDeviceName(home / "Library/Application Support/MobileSync/Backup/0000"), std::nullopt);
}

TEST_F(Simulators, TheToolComesFromTheSystemAndItsAbsenceGivesNoRuntimes) {
    auto scanner = makeScanner();
    // With no tool path set in the context, the scanner uses the system's path.
    EXPECT_EQ(DiskScanner(DiskScanner::Options{}, {}, {}, system()).simulatorTool, "/usr/bin/xcrun");
    platform::SystemContext elsewhere = system();
    elsewhere.tools.simulatorTool = tools / "xcrun";
    EXPECT_EQ(DiskScanner(DiskScanner::Options{}, {}, {}, elsewhere).simulatorTool, tools / "xcrun");
    // A tool path that does not exist and no device folders give an empty result, with no error.
    scanner.simulatorTool = tools / "missing";
    EXPECT_TRUE(scanner.scanSimulators().empty());
}

// An object keyed by opaque keys, one object per runtime; lastUsedAt is ISO 8601 in UTC.
const char* kRuntimeJson = R"({
  "1F6C": {
    "sizeBytes": 8000000000, "deletable": true, "version": "18.2",
    "runtimeIdentifier": "com.apple.CoreSimulator.SimRuntime.iOS-18-2", "identifier": "ABC",
    "lastUsedAt": "2024-05-01T12:34:56Z"
  }
})";

TEST_F(Simulators, TheToolsRuntimeListBecomesItems) {
    const std::string log = tools / "arguments";
    auto scanner = makeScanner();
    // The script writes each argument on its own line to the log, then prints the JSON; the quoted
    // EOF keeps the shell from expanding anything inside it.
    scanner.simulatorTool = fakeTool("printf '%s\\n' \"$@\" > '" + log + "'\ncat <<'EOF'\n" + kRuntimeJson + "\nEOF");
    const auto items = scanner.scanSimulators();
    ASSERT_EQ(items.size(), 1u);
    const CleanItem& runtime = items[0];
    // The id comes from "identifier", not from the "1F6C" key.
    EXPECT_EQ(runtime.id, "runtime:ABC");
    EXPECT_EQ(runtime.name, "iOS 18.2 Simulator Runtime");
    EXPECT_EQ(runtime.size, 8'000'000'000);
    EXPECT_EQ(runtime.safety, Safety::caution);
    EXPECT_EQ(runtime.url, std::nullopt);
    EXPECT_EQ(runtime.action, CleanAction::simctlDeleteRuntime("ABC"));
    ASSERT_TRUE(runtime.lastOpened);
    // The lastUsedAt text read as UTC, in whole seconds since the epoch.
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(runtime.lastOpened->time_since_epoch()).count(),
              1714566896);

    // The scanner runs the tool as: simctl runtime list -j.
    EXPECT_EQ(harrowfen::testing::readFile(log), "simctl\nruntime\nlist\n-j\n");
}

TEST_F(Simulators, AFailingOrMisbehavingToolGivesDevicesOnly) {
    const std::string iphone =
        device(kUdid1, nameAndRuntime("iPhone 16 Pro", "com.apple.CoreSimulator.SimRuntime.iOS-18-2"), 60'000'000);
    // In order: valid JSON with exit status 1, a top-level array, text that is not JSON, one value
    // that is not an object, empty output, and a tool killed by a signal. Each one drops every
    // runtime.
    const std::string cases[] = {
        "cat <<'EOF'\n" + std::string(kRuntimeJson) + "\nEOF\nexit 1",  // valid JSON, status 1
        "echo '[{\"sizeBytes\": 8000000000, \"deletable\": true}]'",    // an array
        "echo 'Error: this is not JSON'",
        "echo '{\"a\": {\"sizeBytes\": 5, \"deletable\": true}, \"b\": 3}'",  // one value not an object
        "echo ''",
        "kill -TERM $$",
    };
    for (const auto& body : cases) {
        auto scanner = makeScanner();
        scanner.simulatorTool = fakeTool(body);
        // The device item comes through in every case, so a bad tool never stops the device scan.
        EXPECT_EQ(ids(scanner.scanSimulators()), std::vector<std::string>{iphone}) << body;
    }
}

TEST(RuntimeNames, DisplayNameAndPlatform) {
    struct Case {
        const char* identifier;
        const char* display;
        const char* platform;
    };
    // As the rows show, a prefix ending in "SimRuntime." is dropped; a pair of numbers joined by a
    // hyphen becomes a dotted version, paired left to right without overlap, and any other hyphen
    // becomes a space. So 17-0-1 gives 17.0 1 and 12-34-56-78 gives 12.34 56.78. The platform is
    // the first non-empty part before a hyphen, or Simulator when there is none.
    const Case table[] = {
        {"com.apple.CoreSimulator.SimRuntime.iOS-18-2", "iOS 18.2", "iOS"},
        {"com.apple.CoreSimulator.SimRuntime.watchOS-11-0", "watchOS 11.0", "watchOS"},
        {"watchOS-11-0", "watchOS 11.0", "watchOS"},
        {"com.apple.CoreSimulator.SimRuntime.xrOS-2-0", "xrOS 2.0", "xrOS"},
        {"com.apple.CoreSimulator.SimRuntime.iOS-17-0-1", "iOS 17.0 1", "iOS"},
        {"com.apple.CoreSimulator.SimRuntime.iOS-18", "iOS 18", "iOS"},
        {"-iOS-18-2", " iOS 18.2", "iOS"},
        {"---", "   ", "Simulator"},
        {"", "", "Simulator"},
        {"com.apple.CoreSimulator.SimRuntime.", "", "Simulator"},
        {"12-34-56-78", "12.34 56.78", "12"},
    };
    for (const auto& c : table) {
        EXPECT_EQ(DiskScanner::runtimeDisplayName(c.identifier), c.display) << c.identifier;
        EXPECT_EQ(DiskScanner::runtimePlatform(c.identifier), c.platform) << c.identifier;
    }
}

TEST(RuntimeList, EntriesFollowStrictTypes) {
    const auto items = DiskScanner::parseRuntimeList(R"({
      "k01": {"sizeBytes": 8000000000, "deletable": true, "version": "18.2",
              "runtimeIdentifier": "com.apple.CoreSimulator.SimRuntime.iOS-18-2", "identifier": "ok"},
      "k02": {"sizeBytes": 8000000000, "deletable": false, "identifier": "not-deletable"},
      "k03": {"sizeBytes": 0, "deletable": true, "identifier": "zero"},
      "k04": {"sizeBytes": -5, "deletable": true, "identifier": "negative"},
      "k05": {"sizeBytes": "8000000000", "deletable": true, "identifier": "size-as-text"},
      "k06": {"sizeBytes": 1.5, "deletable": true, "identifier": "fraction"},
      "k07": {"sizeBytes": 1e30, "deletable": true, "identifier": "huge"},
      "k08": {"deletable": true, "identifier": "no-size"},
      "k09": {"sizeBytes": 10, "deletable": "true", "identifier": "deletable-as-text"},
      "k10": {"sizeBytes": 10, "deletable": 1, "identifier": "deletable-as-number"},
      "k11": {"sizeBytes": 10, "identifier": "no-deletable"},
      "k12": {"sizeBytes": 10, "deletable": true, "version": 18, "runtimeIdentifier": 7,
              "identifier": "wrong-texts"},
      "k13": {"sizeBytes": 10, "deletable": true, "version": "18.2"},
      "k14": {"sizeBytes": 10, "deletable": true, "identifier": 42},
      "k15": {"sizeBytes": 10, "deletable": true, "identifier": "-rf"},
      "k16": {"sizeBytes": 10, "deletable": true, "identifier": ""},
      "-k17": {"sizeBytes": 10, "deletable": true},
      "k18": {"sizeBytes": 10, "deletable": true, "identifier": "bad-date", "lastUsedAt": "yesterday"},
      "k19": {"sizeBytes": 10, "deletable": true, "identifier": "date-as-number", "lastUsedAt": 5},
      "k20": {"sizeBytes": 9000000000000000000, "deletable": true, "identifier": "large"}
    })");
    // Dropped: not deletable, zero or negative size, a size that is text, fractional or out of
    // range, a missing size, a deletable flag that is not a boolean or is missing, and an
    // identifier that is empty or starts with a hyphen. With no text identifier the key is used,
    // so "-k17" is dropped as well.
    EXPECT_EQ(ids(items), (std::vector<std::string>{"runtime:ok", "runtime:wrong-texts", "runtime:k13", "runtime:k14",
                                                    "runtime:bad-date", "runtime:date-as-number", "runtime:large"}));
    ASSERT_EQ(items.size(), 7u);
    EXPECT_EQ(items[0].name, "iOS 18.2 Simulator Runtime");
    EXPECT_EQ(items[0].whatItIs, "The full iOS 18.2 operating system image that simulators of that version boot from.");
    EXPECT_EQ(items[0].createdBy, "Xcode \u203a Settings \u203a Components (downloaded on demand).");
    EXPECT_EQ(items[0].lossIfDeleted,
              "You can't run iOS 18.2 simulators until you download it again in Xcode (several GB). "
              "Devices using it become 'unavailable'.");
    EXPECT_EQ(items[0].kind, "Simulator runtime");
    EXPECT_EQ(items[0].icon, "cpu");
    EXPECT_EQ(items[0].category, DiskCategory::rebuildable);
    EXPECT_FALSE(items[0].modified || items[0].lastOpened || items[0].url);
    // Wrong types fall back to defaults: version "?" and platform Simulator.
    EXPECT_EQ(items[1].name, "Simulator ? Simulator Runtime");  // wrong types: defaults
    EXPECT_EQ(items[2].name, "Simulator 18.2 Simulator Runtime");
    EXPECT_EQ(items[2].action, CleanAction::simctlDeleteRuntime("k13"));  // the key stands in
    EXPECT_EQ(items[3].id, "runtime:k14");
    EXPECT_FALSE(items[4].lastOpened);
    EXPECT_FALSE(items[5].lastOpened);
    // 9,000,000,000,000,000,000 still fits in a signed 64-bit integer, whose largest value is
    // about 9.22 × 10^18, so it is kept exactly.
    EXPECT_EQ(items[6].size, 9'000'000'000'000'000'000);
}

TEST(RuntimeList, AnythingButAnObjectOfObjectsGivesNothing) {
    const char* cases[] = {
        "",
        "null",
        "[]",
        "[{}]",
        "\"text\"",
        "42",
        "{",
        "{\"a\": {\"sizeBytes\": 5, \"deletable\": true}} trailing",
        "{\"a\": {\"sizeBytes\": 5, \"deletable\": true}, \"b\": []}",
        "{\"a\": {\"sizeBytes\": 5, \"deletable\": true}, \"b\": null}",
    };
    // One bad value, such as an array or null, voids the whole list, as does any text after the
    // object.
    for (const char* json : cases) EXPECT_TRUE(DiskScanner::parseRuntimeList(json).empty()) << json;
    // An empty object parses but has no entries.
    EXPECT_TRUE(DiskScanner::parseRuntimeList("{}").empty());
    // One valid entry with no identifier still gives an item, named after its key.
    EXPECT_EQ(DiskScanner::parseRuntimeList("{\"a\": {\"sizeBytes\": 5, \"deletable\": true}}").size(), 1u);
}

}  // namespace
}  // namespace harrowfen
