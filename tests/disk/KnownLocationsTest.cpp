/*
 * Tests the scan of known disk locations, where each rule in DiskKnowledge::pathRules names a
 * folder under a fake home. A rule yields either one item per entry or one item for the whole
 * folder, and the Trash is added last. The ScannerTest fixture provides the home folder, a sizes
 * map that stands in for measuring, a progress list that collects the scanner's status texts, and
 * makeScanner to tie them together. The tests cover item texts and safety, size floors,
 * cancellation, unlistable and symlinked locations, real allocated sizes, and two helpers:
 * prettyBundleName and backupDeviceName.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "disk/DiskKnowledge.h"
#include "disk/ScannerFixture.h"
#include "model/Util.h"

namespace harrowfen {
namespace {

using testing::findItem;
using testing::ids;
using testing::TempFolder;

// Adds nothing to ScannerTest; the tests use its home, data, sizes, progress, folderOfSize,
// trashPath and makeScanner members.
class KnownLocations : public testing::ScannerTest {};

// Looks a rule up by exact path text with a linear search. It throws rather than returning a
// default, so a path that matches no rule fails the test at once instead of comparing against an
// empty rule.
const DiskKnowledge::PathRule& rule(std::string_view path) {
    for (const auto& r : DiskKnowledge::pathRules)
        if (r.path == path) return r;
    throw std::logic_error("no rule");
}

TEST_F(KnownLocations, NothingThereGivesNoItemsAndNoProgress) {
    // An existing folder that only contains rule folders must not be treated as a rule, so it
    // sends no progress text and yields no item.
    home.makeFolder("Library");  // a parent of many rules, not a rule itself
    auto scanner = makeScanner();
    EXPECT_TRUE(scanner.scanKnownLocations().empty());
    EXPECT_TRUE(progress.empty());
}

// Gives every kind of entry a size above the floor so that each one becomes an item, then checks
// the texts chosen for each. The results: known bundle ids get their own text, other entries fall
// back to the rule's text, and backups are named from their Info.plist.
TEST_F(KnownLocations, NamesDescriptionsAndSafetyFollowTheRule) {
    const std::string caches = "Library/Caches/";
    const std::string backup = "Library/Application Support/MobileSync/Backup/";
    folderOfSize(caches + "com.apple.dt.Xcode", 2'000'000'000);
    folderOfSize(caches + "com.example.Viewer", 60'000'000);
    folderOfSize(caches + "foo.bar", 60'000'000);
    folderOfSize(caches + "com.spotify.client", 60'000'000);
    // A loose file inside the app cache folder counts as an entry just like a folder does.
    const std::string plainFile = home.writeFile(caches + "download.bin", "x");
    sizes[plainFile] = 60'000'000;
    folderOfSize(".cache/huggingface", 60'000'000);
    folderOfSize(".cache/some-tool", 60'000'000);
    folderOfSize("Library/Developer/Xcode/DerivedData/My-App-abcdef", 60'000'000);
    folderOfSize("Library/Developer/Xcode/DerivedData/Plain", 60'000'000);
    folderOfSize("Library/Developer/CoreSimulator/Caches", 3'000'000'000);
    folderOfSize(".npm/_cacache", 60'000'000);
    home.writeFile(backup + "00008110-AAAA/Info.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Device Name</key>"
                   "<string>Ann\u2019s iPhone</string></dict></plist>");
    // The size is keyed on the backup folder itself, because writing Info.plist created the folder
    // without going through folderOfSize.
    sizes[home / (backup + "00008110-AAAA")] = 60'000'000;
    folderOfSize(backup + "00008110-BBBB", 60'000'000);  // no Info.plist
    // Device Name holds an integer here, not a string, so it cannot be used as a name and the
    // folder name stays.
    home.writeFile(backup + "00008110-CCCC/Info.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Device Name</key>"
                   "<integer>7</integer></dict></plist>");
    sizes[home / (backup + "00008110-CCCC")] = 60'000'000;

    auto scanner = makeScanner();
    const auto items = scanner.scanKnownLocations();
    // 14 = five Library/Caches entries + two .cache entries + two DerivedData entries + the
    // simulator caches + npm + three backups.
    ASSERT_EQ(items.size(), 14u) << ::testing::PrintToString(ids(items));

    const auto& appCache = rule("Library/Caches");
    const auto& toolCache = rule(".cache");
    struct Expected {
        std::string relative;
        std::string name;
        std::string what;
        Safety safety;
        std::string kind;
    };
    // "My-App-abcdef" becomes "My-App" while "Plain" is unchanged, so only a trailing
    // dash-separated piece is dropped. Whole-folder rules such as CoreSimulator/Caches and
    // .npm/_cacache give one item named after the folder or the rule.
    const Expected table[] = {
        {caches + "com.apple.dt.Xcode", "Xcode", "Xcode's download & documentation cache.", Safety::safe, "App cache"},
        {caches + "com.example.Viewer", "Viewer", "Cache for Viewer. " + std::string(appCache.what), Safety::safe,
         "App cache"},
        {caches + "foo.bar", "foo.bar", "Cache for foo.bar. " + std::string(appCache.what), Safety::safe, "App cache"},
        {caches + "com.spotify.client", "client",
         "Spotify's stream cache \u2014 may include songs downloaded for offline listening.", Safety::caution,
         "App cache"},
        {caches + "download.bin", "download.bin", "Cache for download.bin. " + std::string(appCache.what), Safety::safe,
         "App cache"},
        {".cache/huggingface", "huggingface",
         "AI models and datasets downloaded from Hugging Face \u2014 can be many GB to "
         "re-download.",
         Safety::caution, "Cache"},
        {".cache/some-tool", "some-tool", std::string(toolCache.what), Safety::caution, "Cache"},
        {"Library/Developer/Xcode/DerivedData/My-App-abcdef", "My-App",
         std::string(rule("Library/Developer/Xcode/DerivedData").what), Safety::safe, "Xcode build cache"},
        {"Library/Developer/Xcode/DerivedData/Plain", "Plain",
         std::string(rule("Library/Developer/Xcode/DerivedData").what), Safety::safe, "Xcode build cache"},
        {"Library/Developer/CoreSimulator/Caches", "Caches",
         std::string(rule("Library/Developer/CoreSimulator/Caches").what), Safety::safe, "Simulator caches"},
        {".npm/_cacache", "npm cache", std::string(rule(".npm/_cacache").what), Safety::safe, "npm cache"},
        {backup + "00008110-AAAA", "Ann\u2019s iPhone",
         std::string(rule("Library/Application Support/MobileSync/Backup").what), Safety::risky, "iPhone/iPad backup"},
        {backup + "00008110-BBBB", "00008110-BBBB",
         std::string(rule("Library/Application Support/MobileSync/Backup").what), Safety::risky, "iPhone/iPad backup"},
        {backup + "00008110-CCCC", "00008110-CCCC",
         std::string(rule("Library/Application Support/MobileSync/Backup").what), Safety::risky, "iPhone/iPad backup"},
    };
    // These fields are the same for every known-location item: the url is the path, the action
    // moves it to the trash, the category is rebuildable, the size comes from the sizes map, and
    // there is no last-opened date, group or keeper.
    for (const auto& e : table) {
        const std::string path = home / e.relative;
        const CleanItem* item = findItem(items, path);
        ASSERT_NE(item, nullptr) << e.relative;
        EXPECT_EQ(item->name, e.name) << e.relative;
        EXPECT_EQ(item->whatItIs, e.what) << e.relative;
        EXPECT_EQ(item->safety, e.safety) << e.relative;
        EXPECT_EQ(item->kind, e.kind) << e.relative;
        EXPECT_EQ(item->url, path);
        EXPECT_EQ(item->action, CleanAction::trash(path));
        EXPECT_EQ(item->category, DiskCategory::rebuildable);
        EXPECT_EQ(item->size, sizes[path]);
        EXPECT_FALSE(item->lastOpened || item->groupID || item->keeperPath);
    }
    // Spot-checks the rule-level texts that the table leaves out, using npm as the example.
    const CleanItem* npm = findItem(items, home / ".npm/_cacache");
    EXPECT_EQ(npm->icon, "shippingbox");
    EXPECT_EQ(npm->createdBy, "npm install.");
    EXPECT_EQ(npm->lossIfDeleted, "Nothing; packages re-download on the next install (needs internet).");

    // Rule order: DerivedData (rule 1) first, the app caches (rule 32) last.
    EXPECT_EQ(items.front().kind, "Xcode build cache");
    EXPECT_EQ(items.back().kind, "App cache");

    // One progress text per existing rule folder, in rule order.
    EXPECT_EQ(progress, (std::vector<std::string>{
                            "Measuring ~/Library/Developer/Xcode/DerivedData",
                            "Measuring ~/Library/Developer/CoreSimulator/Caches",
                            "Measuring ~/.npm/_cacache",
                            "Measuring ~/.cache",
                            "Measuring ~/Library/Application Support/MobileSync/Backup",
                            "Measuring ~/Library/Caches",
                        }));
}

// ~/.cache is every program's cache folder on Linux: the caches programs
// rebuild by themselves say what they are, what deleting them loses, and are
// safe; other entries keep the folder's own texts and stay Review.
TEST_F(KnownLocations, XdgCacheEntriesSayWhatTheyAreAndWhatDeletingLoses) {
    // Each row is a folder under ~/.cache; the loop at 170 creates them all at 60,000,000 bytes,
    // above the floor.
    struct Expected {
        std::string name;
        std::string what;  // empty: the ".cache" rule's own text
        Safety safety;
        std::string loss;  // empty: the ".cache" rule's own text
    };
    const std::string shaders = "Graphics shaders compiled by the Mesa drivers; compiled again as programs need them.";
    const std::string shaderLoss =
        "Nothing; shaders are compiled again as programs need them, so games and 3D programs may stutter at first.";
    const std::string browserLoss =
        "Nothing you keep: the cache fills again as you browse, and pages load slower at first. You stay signed in; "
        "logins, history and bookmarks are kept in the browser's profile, not here.";
    // The first seven names carry both a text and a loss of their own. pip, go-build and
    // huggingface give only a text, so their loss falls back to the .cache rule. Unknown names
    // fall back for both and stay caution.
    const Expected table[] = {
        {"thumbnails",
         "Thumbnails of your pictures, videos and documents, made by the file manager and image viewers; made "
         "again when needed.",
         Safety::safe, "Nothing; thumbnails are made again when you next open those folders (slower the first time)."},
        {"fontconfig", "The font list cached by fontconfig; rebuilt when a program next starts.", Safety::safe,
         "Nothing; the font list is rebuilt when a program next starts, which makes that start slower."},
        {"mesa_shader_cache", shaders, Safety::safe, shaderLoss},
        {"mesa_shader_cache_db", shaders, Safety::safe, shaderLoss},
        {"mozilla", "Firefox's web cache.", Safety::safe, browserLoss},
        {"google-chrome", "Chrome's web cache.", Safety::safe, browserLoss},
        {"chromium", "Chromium's web cache.", Safety::safe, browserLoss},
        {"pip", "Python packages downloaded by pip.", Safety::safe, ""},
        {"go-build", "Go build cache.", Safety::safe, ""},
        {"huggingface", "AI models and datasets downloaded from Hugging Face \u2014 can be many GB to re-download.",
         Safety::caution, ""},
        {"some-app", "", Safety::caution, ""},
        {"Thumbnails", "", Safety::caution, ""},  // names are matched exactly
    };
    for (const Expected& e : table) folderOfSize(".cache/" + e.name, 60'000'000);
    // The Linux cache names mean nothing in the macOS cache folder.
    folderOfSize("Library/Caches/thumbnails", 60'000'000);

    auto scanner = makeScanner();
    const auto items = scanner.scanKnownLocations();
    const auto& cache = rule(".cache");
    // Programs in ~/.cache download or rebuild what they lose; not all of
    // them download.
    EXPECT_EQ(cache.loss,
              "Usually nothing: the program downloads or rebuilds it when it needs it again, slower the first time. "
              "AI model caches can be many GB to download again.");
    // Every ~/.cache item shares the rule's kind, creator text and icon, whichever hint matched.
    for (const Expected& e : table) {
        const CleanItem* item = findItem(items, home / (".cache/" + e.name));
        ASSERT_NE(item, nullptr) << e.name;
        EXPECT_EQ(item->name, e.name);
        EXPECT_EQ(item->whatItIs, e.what.empty() ? std::string(cache.what) : e.what) << e.name;
        EXPECT_EQ(item->safety, e.safety) << e.name;
        EXPECT_EQ(item->lossIfDeleted, e.loss.empty() ? std::string(cache.loss) : e.loss) << e.name;
        EXPECT_EQ(item->kind, "Cache") << e.name;
        EXPECT_EQ(item->createdBy, "The program or tool named in the folder.") << e.name;
        EXPECT_EQ(item->icon, "internaldrive") << e.name;
    }
    // The same name under Library/Caches gets the generic "Cache for <name>. " prefix and that
    // rule's loss. This shows the Linux hints apply only under ~/.cache.
    const CleanItem* macThumbnails = findItem(items, home / "Library/Caches/thumbnails");
    ASSERT_NE(macThumbnails, nullptr);
    EXPECT_EQ(macThumbnails->whatItIs, "Cache for thumbnails. " + std::string(rule("Library/Caches").what));
    EXPECT_EQ(macThumbnails->lossIfDeleted, rule("Library/Caches").loss);

    // The Linux names are a table of their own, apart from the 21 hints,
    // which keep the loss of the folder they are found in.
    for (const auto& [name, hint] : DiskKnowledge::xdgCacheHints()) {
        // A name in both tables would be ambiguous, so the test requires the two sets to have no
        // names in common.
        EXPECT_EQ(DiskKnowledge::cacheHints().count(name), 0u) << name;
        EXPECT_FALSE(hint.loss.empty()) << name;
    }
    for (const auto& [name, hint] : DiskKnowledge::cacheHints()) EXPECT_TRUE(hint.loss.empty()) << name;
    // Seven = thumbnails, fontconfig, the two Mesa shader caches and the three browsers in the
    // table above.
    EXPECT_EQ(DiskKnowledge::xdgCacheHints().size(), 7u);
}

// The per-entry floor is inclusive at 50,000,000 bytes: 49,999,999 is dropped and 50,000,000 is
// kept. The Trash must exceed 10,000,000 bytes.
TEST_F(KnownLocations, FloorsAreDecimalByteCounts) {
    folderOfSize("Library/Caches/at-floor", 50'000'000);
    folderOfSize("Library/Caches/below-floor", 49'999'999);
    // Library/Logs is a whole-folder rule; one byte under the floor drops it just as it drops an
    // entry.
    folderOfSize("Library/Logs", 49'999'999);
    folderOfSize(".gradle/caches", 50'000'000);
    sizes[trashPath()] = 10'000'000;
    // A folder that matches no rule is ignored whatever it holds.
    home.makeFolder("unused");

    {
        auto scanner = makeScanner();
        const auto items = scanner.scanKnownLocations();
        // .gradle/caches comes before Library/Caches/at-floor because items follow rule order, not
        // path order.
        EXPECT_EQ(ids(items), (std::vector<std::string>{home / ".gradle/caches", home / "Library/Caches/at-floor"}));
    }
    // One byte over 10,000,000 is enough for the Trash to be listed, and it is appended after
    // every rule item.
    sizes[trashPath()] = 10'000'001;
    auto scanner = makeScanner();
    const auto items = scanner.scanKnownLocations();
    ASSERT_EQ(items.size(), 3u);
    const CleanItem& trash = items.back();
    EXPECT_EQ(trash.id, "trash");
    EXPECT_EQ(trash.name, "Trash");
    EXPECT_EQ(trash.url, trashPath());
    EXPECT_EQ(trash.size, 10'000'001);
    EXPECT_EQ(trash.kind, "Deleted files");
    EXPECT_EQ(trash.whatItIs,
              "Files you already moved to the Trash. They still occupy disk space until the Trash "
              "is emptied.");
    EXPECT_EQ(trash.createdBy, "You (and this app's 'Move to Trash').");
    EXPECT_EQ(trash.lossIfDeleted, "Files in the Trash are deleted permanently and can't be put back.");
    EXPECT_EQ(trash.action, CleanAction::emptyTrash());
    EXPECT_EQ(trash.icon, "trash");
    EXPECT_EQ(trash.safety, Safety::safe);
    EXPECT_FALSE(trash.modified || trash.lastOpened || trash.groupID || trash.keeperPath);
    // No progress text for the Trash.
    for (const auto& text : progress) EXPECT_EQ(text.find("Trash"), std::string::npos) << text;
}

// Checks that cancellation stops the rule loop but still lets the Trash be measured and appended.
TEST_F(KnownLocations, CancellationBeforeTheFifthRuleStillMeasuresTheTrash) {
    // Rules 1 to 6 (all per-entry rules) hold one large entry each.
    for (std::size_t i = 0; i < 6; ++i)
        folderOfSize(std::string(DiskKnowledge::pathRules[i].path) + "/entry", 60'000'000);
    sizes[trashPath()] = 20'000'000;

    int polls = 0;
    auto scanner = makeScanner();
    // The counter increases on every poll, so the first four polls return false and the fifth
    // returns true. Only rules 1 to 4 are measured as a result.
    scanner.isCancelled = [&] { return ++polls >= 5; };
    const auto items = scanner.scanKnownLocations();

    EXPECT_EQ(polls, 5);  // once per rule, before its existence test
    std::vector<std::string> expected;
    // The first four rules' entries are expected in rule order, followed by the Trash id. That id
    // is "trash", not a path.
    for (std::size_t i = 0; i < 4; ++i)
        expected.push_back(home / (std::string(DiskKnowledge::pathRules[i].path) + "/entry"));
    expected.push_back("trash");
    EXPECT_EQ(ids(items), expected);
    // One progress text for each measured rule. The cancelled fifth rule sends none, and the Trash
    // never sends one.
    EXPECT_EQ(progress.size(), 4u);
}

TEST_F(KnownLocations, AnUnlistableRuleFolderGivesNoItems) {
    // A plain file where a per-entry folder belongs: it exists, so its text
    // is sent, but it cannot be listed.
    home.writeFile("Library/Developer/Xcode/DerivedData", "not a folder");
    // The size is well above the floor, so the missing items can only come from the listing
    // failing.
    sizes[home / "Library/Developer/Xcode/DerivedData"] = 90'000'000;
    auto scanner = makeScanner();
    EXPECT_TRUE(scanner.scanKnownLocations().empty());
    EXPECT_EQ(progress, (std::vector<std::string>{"Measuring ~/Library/Developer/Xcode/DerivedData"}));
}

// Links at ~/.cargo, ~/Library and ~/.local each lead to a real folder outside the home.
TEST_F(KnownLocations, ALocationReachedThroughALinkAnywhereOnItsPathIsNotListed) {
    // ~/.cargo, ~/Library and ~/.local lead elsewhere: nothing there is
    // measured or listed, not even a Trash with its empty-Trash action.
    TempFolder outside;
    outside.makeFolder("cargo/registry");
    outside.makeFolder("Library/Caches/com.example.App");
    outside.makeFolder("local/share/Trash/files");
    for (const auto& [link, target] : {std::pair{".cargo", "cargo"}, {"Library", "Library"}, {".local", "local"}})
        ASSERT_EQ(::symlink((outside / target).c_str(), (home / link).c_str()), 0);
    // Gives each location reached through a link a size above every floor, so their absence proves
    // the link check excludes them.
    for (const char* reached : {".cargo/registry", "Library/Caches/com.example.App", ".local/share/Trash"})
        sizes[home / reached] = 90'000'000;
    folderOfSize(".npm/_cacache", 60'000'000);  // a real folder is still listed

    // Builds the scanner by hand because the Trash must be found under the home, at
    // .local/share/Trash, behind the .local link.
    platform::SystemContext context = platform::SystemContext::forHome(home.path());  // data below the home
    DiskScanner scanner(
        {}, [this](const std::string& text) { progress.push_back(text); }, {}, context);
    // Paths missing from the map measure 0, which is below every floor.
    scanner.sizeOf = [this](const std::string& path) { return sizes.contains(path) ? sizes[path] : 0; };
    // Only .npm/_cacache, which has no link on its path, is listed and measured.
    EXPECT_EQ(ids(scanner.scanKnownLocations()), (std::vector<std::string>{home / ".npm/_cacache"}));
    EXPECT_EQ(progress, (std::vector<std::string>{"Measuring ~/.npm/_cacache"}));
}

// Uses real files and the real size measurement instead of the sizes map. com.example.Small at
// 40,000,000 bytes falls below the floor, which leaves four items.
TEST_F(KnownLocations, RealAllocatedSizesAndDates) {
    // posix_fallocate gives real allocations (whole blocks); sparse files would measure 0.
    home.allocateFile("Library/Caches/com.example.Big/blob", 60'000'000);
    home.writeFile("Library/Caches/com.example.Big/small", "x");
    home.allocateFile("Library/Caches/com.example.Small/blob", 40'000'000);
    const std::string loose = home.allocateFile("Library/Caches/loose.bin", 60'000'000);
    home.allocateFile(".npm/_cacache/content/blob", 50'000'000);
    data.allocateFile("Trash/files/old.iso", 12'000'000);
    data.writeFile("Trash/info/old.iso.trashinfo", "[Trash Info]\n");

    const std::string big = home / "Library/Caches/com.example.Big";
    // Both the access and modification times of the Big folder are set to 1,700,000,000 seconds,
    // so the item's modified date can be checked exactly.
    const timespec times[2] = {{1'700'000'000, 0}, {1'700'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, big.c_str(), times, 0), 0);

    auto scanner = makeScanner(/*realSizes=*/true);
    const auto items = scanner.scanKnownLocations();
    ASSERT_EQ(items.size(), 4u) << ::testing::PrintToString(ids(items));
    // npm's rule comes before Library/Caches, and the Trash is last, so only these two positions
    // are fixed.
    EXPECT_EQ(items[0].id, home / ".npm/_cacache");
    EXPECT_EQ(items.back().id, "trash");
    // Entries of Library/Caches come in the file system's order.
    const CleanItem* bigItem = findItem(items, big);
    const CleanItem* looseItem = findItem(items, loose);
    ASSERT_TRUE(bigItem && looseItem);
    // The reported size must equal the allocated size of the item's own url. That is why the
    // checks below use lower bounds instead of exact byte counts.
    for (const auto& item : items) EXPECT_EQ(item.size, FileInfo::allocatedSize(*item.url)) << item.id;
    EXPECT_GE(items[0].size, 50'000'000);
    EXPECT_GE(bigItem->size, 60'000'000);
    EXPECT_GE(looseItem->size, 60'000'000);
    EXPECT_EQ(looseItem->name, "loose.bin");
    EXPECT_GE(items.back().size, 12'000'000);
    EXPECT_EQ(items.back().url, trashPath());
    ASSERT_TRUE(bigItem->modified);
    EXPECT_EQ(std::chrono::system_clock::to_time_t(*bigItem->modified), 1'700'000'000);
}

// A name is shortened only when it splits into more than two non-empty dot-separated pieces; then
// the last piece is kept. "..a.b.c" has three pieces and gives "c", while "a..b" has two and stays
// whole.
TEST(PrettyBundleName, KeepsTheLastOfMoreThanTwoPieces) {
    const std::pair<const char*, const char*> table[] = {
        {"com.apple.dt.Xcode", "Xcode"},
        {"com.spotify.client", "client"},
        {"Homebrew", "Homebrew"},
        {"foo.bar", "foo.bar"},
        {"a..b", "a..b"},  // empty pieces do not count
        {".a.b.", ".a.b."},
        {"..a.b.c", "c"},
        {"a.b.c.", "c"},
        {"...", "..."},
        {"", ""},
    };
    for (const auto& [name, expected] : table) EXPECT_EQ(DiskScanner::prettyBundleName(name), expected) << name;
}

// Only a string value under the Device Name key of a dict is read. A Device Name string inside an
// array, unparsable text, a folder without Info.plist and a missing folder all give nullopt.
TEST(BackupDeviceName, ReadsTheDeviceNameText) {
    testing::TempFolder temp;
    temp.writeFile("named/Info.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Device Name</key>"
                   "<string>Ann's iPad</string></dict></plist>");
    temp.writeFile("array/Info.plist",
                   "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>Device Name"
                   "</string></array></plist>");
    temp.writeFile("garbage/Info.plist", "garbage");
    temp.makeFolder("empty");
    EXPECT_EQ(DiskScanner::backupDeviceName(temp / "named"), "Ann's iPad");
    EXPECT_EQ(DiskScanner::backupDeviceName(temp / "array"), std::nullopt);
    EXPECT_EQ(DiskScanner::backupDeviceName(temp / "garbage"), std::nullopt);
    EXPECT_EQ(DiskScanner::backupDeviceName(temp / "empty"), std::nullopt);
    EXPECT_EQ(DiskScanner::backupDeviceName(temp / "missing"), std::nullopt);
}

}  // namespace
}  // namespace harrowfen
