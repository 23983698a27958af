/*
 * Runs the whole scanner on a temporary home whose folder sizes the tests set in a map, and
 * records each progress text and publication, in order, in one event list. The tests fix the order
 * of the five publications, the size-descending and stable order of items, what a cancelled scan
 * still reports, that empty or cleared callbacks are tolerated in every phase, and how a given
 * home path is normalized, including root, which counts as no home at all.
 */
#include "disk/DiskScanner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "disk/ScannerFixture.h"

namespace harrowfen {
namespace {

using testing::ids;
using testing::sizeGroups;

// The rebuildable list goes out twice, once before the home walk and again after it, followed by
// installers, large files and duplicates.
const std::vector<std::string> kPublicationOrder = {"publish:rebuildable", "publish:rebuildable", "publish:installers",
                                                    "publish:large", "publish:duplicates"};

class ScannerRun : public testing::ScannerTest {
protected:
    // Keeps only the events that begin with "publish:"; rfind starting at position 0 can match
    // only at the start, so this is a prefix test.
    std::vector<std::string> publishEvents() const {
        std::vector<std::string> result;
        for (const auto& e : events)
            if (e.rfind("publish:", 0) == 0) result.push_back(e);
        return result;
    }
    void expectFivePublicationsInOrder() const {
        EXPECT_EQ(publishEvents(), kPublicationOrder);
        // The duplicate comparison is announced after the large files are out
        // and right before the duplicates.
        const auto compare = std::find(events.begin(), events.end(), "progress:Comparing possible duplicates\u2026");
        // Both asserts run before the neighbouring events are read, so a missing or last progress
        // text fails the test instead of reading past the end.
        ASSERT_NE(compare, events.end());
        ASSERT_NE(compare + 1, events.end());
        EXPECT_EQ(*(compare + 1), "publish:duplicates");
        EXPECT_EQ(*(compare - 1), "publish:large");
    }
    std::string simulatorDevice(std::int64_t bytes) {
        // The folder holds a device.plist that names the device, and the full path returned is
        // what the tests expect as the device item's id.
        const std::string relative = "Library/Developer/CoreSimulator/Devices/A1B2C3D4-E5F6-4789-8ABC-DEF012345678";
        home.writeFile(relative + "/device.plist",
                       "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>name</key>"
                       "<string>iPhone</string></dict></plist>");
        // The size map answers for the device folder itself, and that is the size the item
        // carries.
        sizes[home / relative] = bytes;
        return home / relative;
    }
};

TEST_F(ScannerRun, AnEmptyHomeMakesFiveEmptyPublications) {
    auto scanner = makeScanner();
    scanner.run();
    expectFivePublicationsInOrder();
    ASSERT_EQ(publications.size(), 5u);
    for (const auto& p : publications) EXPECT_TRUE(p.items.empty());
    // Even when nothing is found, all five publications are sent, and the first progress text
    // comes from the simulator runtime query.
    EXPECT_EQ(progress.front(), "Asking Xcode about simulator runtimes\u2026");
}

TEST_F(ScannerRun, ListsAreSortedBySizeAndTiesKeepProductionOrder) {
    // Produced in this order: rule 1, rule 10, rule 11, rule 32, the Trash, a
    // device, a runtime.
    const std::string derived = folderOfSize("Library/Developer/Xcode/DerivedData/App-x", 70'000'000);
    // Library/Logs gets 80 MB and the DerivedData child 70 MB, and five others get 60 MB each.
    // After those two come the five 60 MB ties, which must keep the order they were produced in.
    const std::string npm = folderOfSize(".npm/_cacache", 60'000'000);
    const std::string cache = folderOfSize("Library/Caches/com.example.App", 60'000'000);
    sizes[trashPath()] = 60'000'000;
    const std::string device = simulatorDevice(60'000'000);
    const std::string big = folderOfSize("Library/Logs", 80'000'000);

    // The script at simulatorTool prints one runtime as JSON, with 60,000,000 bytes and identifier
    // R, and the scanner turns it into the item "runtime:R". chmod makes the script executable.
    const std::string tool =
        home.writeFile("bin/xcrun",
                       "#!/bin/sh\necho '{\"r\": {\"sizeBytes\": 60000000, \"deletable\": true, \"identifier\": "
                       "\"R\"}}'\n");
    ::chmod(tool.c_str(), 0755);

    auto scanner = makeScanner();
    scanner.simulatorTool = tool;
    scanner.run();
    expectFivePublicationsInOrder();
    ASSERT_EQ(publications.size(), 5u);
    const std::vector<std::string> expected = {big, derived, npm, cache, "trash", device, "runtime:R"};
    EXPECT_EQ(ids(publications[0].items), expected);
    EXPECT_EQ(ids(publications[1].items), expected);  // the walk found nothing more

    // The rebuildable list goes out before the home walk's first text.
    EXPECT_EQ(events[std::find(events.begin(), events.end(), "publish:rebuildable") - events.begin() - 1],
              "progress:Asking Xcode about simulator runtimes\u2026");
}

TEST_F(ScannerRun, ACancelledScanStillPublishesWhatItFound) {
    folderOfSize("Library/Logs", 80'000'000);
    sizes[trashPath()] = 20'000'000;
    const std::string device = simulatorDevice(60'000'000);

    auto scanner = makeScanner();
    // Cancellation is reported from the first check, yet the 60 MB device and the 20 MB Trash are
    // still listed, the device first because it is larger.
    scanner.isCancelled = [] { return true; };
    scanner.run();
    expectFivePublicationsInOrder();
    ASSERT_EQ(publications.size(), 5u);
    // No rule was measured; the Trash and the simulators still were.
    EXPECT_EQ(ids(publications[0].items), (std::vector<std::string>{device, "trash"}));
    EXPECT_EQ(ids(publications[1].items), ids(publications[0].items));
}

TEST_F(ScannerRun, EmptyCallbacksNeverThrow) {
    // An empty std::function throws when called; nothing may escape a scan.
    folderOfSize("Library/Logs", 80'000'000);
    // The progress and publish callbacks are default-constructed std::function objects, so they
    // are empty from the start.
    DiskScanner scanner(DiskScanner::Options{}, {}, {}, system());
    scanner.sizeOf = [this](const std::string& path) { return sizes[path]; };
    scanner.isCancelled = nullptr;
    scanner.simulatorTool = home / "none";
    EXPECT_NO_THROW(scanner.run());
    scanner.isCancelled = nullptr;
    // Only Library/Logs was given a size in the map, and exactly one item comes back.
    EXPECT_EQ(scanner.scanKnownLocations().size(), 1u);
}

TEST_F(ScannerRun, CallbacksClearedAfterConstructionNeverThrow) {
    // The callbacks are public members: one emptied after construction counts
    // as absent in every phase, as it does in the home walk.
    folderOfSize("Library/Logs", 80'000'000);
    // A device folder with no size entry runs the simulator phase while sizeOf is empty.
    home.writeFile("Library/Developer/CoreSimulator/Devices/0D5B6A2E-1F3C-4B7A-9E8D-2C4F6A8B0D1E/device.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>name</key>"
                   "<string>iPhone</string></dict></plist>");
    auto scanner = makeScanner();
    scanner.progress = nullptr;
    scanner.publish = nullptr;
    scanner.sizeOf = nullptr;
    EXPECT_NO_THROW(scanner.run());
    scanner.progress = nullptr;
    scanner.sizeOf = nullptr;
    EXPECT_NO_THROW(scanner.scanKnownLocations());
    EXPECT_NO_THROW(scanner.scanSimulators());
    // Duplicate detection reports a progress text per size group.
    const std::string a = home.writeFile("a.bin", std::string(4096, 'x'));
    const std::string b = home.writeFile("b.bin", std::string(4096, 'x'));
    scanner.isCancelled = nullptr;
    std::vector<CleanItem> duplicates;
    // Two identical 4096-byte files make one set, so only the copy is returned, not both files.
    EXPECT_NO_THROW(duplicates = scanner.findDuplicates(sizeGroups({{4096, {a, b}}})));
    EXPECT_EQ(duplicates.size(), 1u);
}

TEST_F(ScannerRun, AHomeFolderGivenWithATrailingSlashIsShownAsTilde) {
    folderOfSize("Library/Logs", 80'000'000);
    platform::SystemContext given = system();
    // The two extra slashes must be stripped: the scanner's home equals the temporary path, and
    // the progress text shortens it to ~.
    given.home += "//";
    DiskScanner scanner(
        DiskScanner::Options{}, [this](const std::string& text) { progress.push_back(text); }, {}, given);
    scanner.sizeOf = [this](const std::string& path) { return sizes[path]; };
    EXPECT_EQ(scanner.home, home.path());
    const auto items = scanner.scanKnownLocations();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().id, home / "Library/Logs");
    EXPECT_EQ(progress, std::vector<std::string>{"Measuring ~/Library/Logs"});
}

// HOME=/ (or an account whose home is "/") would offer system files and other
// users' files: the root folder counts as no home folder, so nothing is
// measured, walked or offered, and the five publications are empty.
TEST_F(ScannerRun, TheRootFolderIsNoHomeFolder) {
    // Each spelling reduces to the root folder once repeated slashes are merged and "." and ".."
    // are resolved.
    for (const char* root : {"/", "//", "/./..", "/../"}) {
        SCOPED_TRACE(root);
        platform::SystemContext given = system();
        given.home = root;
        std::vector<std::string> measured;
        events.clear();
        publications.clear();
        DiskScanner scanner(
            DiskScanner::Options{}, [this](const std::string& text) { events.push_back("progress:" + text); },
            [this](DiskCategory category, std::vector<CleanItem> items) {
                publications.push_back({category, std::move(items)});
            },
            given);
        // sizeOf answers 1 GB for any path and records the path, so any measurement at all would
        // show up in measured.
        scanner.sizeOf = [&](const std::string& path) {
            measured.push_back(path);
            return std::int64_t{1'000'000'000};
        };
        scanner.simulatorTool = home / "none";
        // An empty home string is how the scanner marks that there is no home folder.
        EXPECT_EQ(scanner.home, "");
        scanner.run();
        EXPECT_TRUE(measured.empty());
        // There is no progress text at all, not even the simulator runtime query.
        EXPECT_TRUE(events.empty());
        ASSERT_EQ(publications.size(), 5u);
        for (const Publication& publication : publications) EXPECT_TRUE(publication.items.empty());
    }
}

TEST(SortBySize, LargestFirstAndStable) {
    std::vector<CleanItem> items;
    const std::pair<const char*, std::int64_t> produced[] = {{"a", 5}, {"b", 9}, {"c", 5},  {"d", 0},
                                                             {"e", 9}, {"f", 5}, {"g", -1}, {"h", 9}};
    for (const auto& [id, size] : produced) {
        CleanItem item;
        item.id = id;
        item.size = size;
        items.push_back(item);
    }
    DiskScanner::sortBySize(items);
    // Largest first, and equal sizes keep their input order: b, e, h for 9 and a, c, f for 5, then
    // 0, with the negative size last.
    EXPECT_EQ(ids(items), (std::vector<std::string>{"b", "e", "h", "a", "c", "f", "d", "g"}));
}

}  // namespace
}  // namespace harrowfen
