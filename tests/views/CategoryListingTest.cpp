/*
 * Unit tests for the pure helpers behind a disk category's list. Items are built with `listed`,
 * and "/h" is passed as the home folder, so locations under it read as "~". Search, location line,
 * duplicate sections and texts are all checked against plain vectors of CleanItem, without any
 * widget. The last test checks the clipboard data that pathMimeData builds for a path.
 */
#include <gtest/gtest.h>

#include <QMimeData>

#include "views/disk/CategoryListing.h"
#include "views/disk/ItemInspector.h"
#include "views/kit/DesktopActions.h"

namespace harrowfen {
namespace {

// Builds a CleanItem. The id is the url when there is one, else the name, so an item without a url
// (a runtime) still gets an id of its own. Every item shares one whatItIs text with spaces, which
// the tests use to show that the description is never searched.
CleanItem listed(std::string name, std::optional<std::string> url, std::string kind = "Cache", std::int64_t size = 100,
                 std::optional<std::string> group = std::nullopt) {
    CleanItem item;
    // This runs before the next two lines move from name and url; reading them after the moves
    // would see moved-from strings.
    item.id = url ? *url : name;
    item.name = std::move(name);
    item.url = std::move(url);
    item.kind = std::move(kind);
    item.size = size;
    item.groupID = std::move(group);
    item.whatItIs = "A runtime with spaces in its description";
    return item;
}

// Maps the row indices that filter returns back to names, so each case can state its expected
// result as readable names.
std::vector<std::string> names(const std::vector<CleanItem>& list, const std::vector<std::size_t>& rows) {
    std::vector<std::string> result;
    for (std::size_t row : rows) result.push_back(list[row].name);
    return result;
}

TEST(CategorySearch, MatchesNameKindAndDisplayLocationIgnoringCase) {
    const std::vector<CleanItem> list = {
        listed("Homebrew", "/h/Library/Caches/Homebrew"),
        listed("Weather", "/h/Projects/Weather", "Xcode build cache"),
        listed("iOS 18.2 Runtime", std::nullopt, "Simulator runtime"),
        listed("notes", "/srv/h/notes", "Document"),
        listed("Ärger.txt", "/h/Ärger.txt", "Text"),
    };
    struct Case {
        const char* search;
        std::vector<std::string> expected;
    };
    // The space case works like this. "Xcode build cache" (a kind) and "iOS 18.2 Runtime" (a name)
    // contain a space. No other name or kind does, and the runtime has no location to search.
    const std::vector<Case> cases = {
        {"", {"Homebrew", "Weather", "iOS 18.2 Runtime", "notes", "Ärger.txt"}},
        {"LIBRARY/caches", {"Homebrew"}},
        {"~/Library", {"Homebrew"}},
        // The home folder's own path: its items show "~", so only items outside it.
        {"/h/", {"notes"}},
        // Not trimmed: a space is a search (name or kind; no url: no location).
        {" ", {"Weather", "iOS 18.2 Runtime"}},
        {"runtime", {"iOS 18.2 Runtime"}},
        {"äRGER", {"Ärger.txt"}},
        // The description is not searched.
        {"description", {}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.search);
        // filter(list, search, home) returns the indices of the matching items in list order.
        // SCOPED_TRACE labels any failure with the search that caused it.
        EXPECT_EQ(names(list, listing::filter(list, QString::fromUtf8(c.search), "/h")), c.expected);
    }
}

TEST(CategorySearch, LocationLineFallsBackToWhatItIs) {
    // Under the home folder the url is shown with "~" in place of "/h". An item without a url
    // falls back to its whatItIs.
    EXPECT_EQ(listing::locationLine(listed("a", "/h/Library/a"), "/h"), "~/Library/a");
    EXPECT_EQ(listing::locationLine(listed("r", std::nullopt), "/h"), "A runtime with spaces in its description");
}

TEST(DuplicateSections, TitlesCountListedCopiesPlusTheKeptOne) {
    const std::vector<CleanItem> list = {
        listed("movie.mov", "/h/a/movie.mov", "Duplicate video", 1'200'000'000, "set1"),
        listed("movie.mov", "/h/b/movie.mov", "Duplicate video", 1'200'000'000, "set1"),
        listed("lonely.zip", "/h/lonely.zip", "Duplicate archive", 1'500'000'000),
        listed("data.csv", "/h/data.csv", "Duplicate", 900, "set2"),
    };
    // Each title counts the listed copies plus one kept copy, and sums only the listed sizes.
    // movie.mov: 2 + 1 = 3 copies, 2 × 1.2 GB = 2.4 GB. lonely.zip has no group and is its own
    // set: 1 + 1 = 2 copies, 1.5 GB. Sections are ordered 1.5 GB, 1.2 GB, 900 bytes.
    const auto all = listing::duplicateSections(list, listing::filter(list, "", "/h"));
    ASSERT_EQ(all.size(), 3u);
    // Ordered by each set's first item, largest first.
    EXPECT_EQ(listing::sectionTitle(list, all[0]),
              QStringLiteral("2 identical copies of “lonely.zip” — 1.5 GB reclaimable"));
    EXPECT_EQ(listing::sectionTitle(list, all[1]),
              QStringLiteral("3 identical copies of “movie.mov” — 2.4 GB reclaimable"));
    EXPECT_EQ(listing::sectionTitle(list, all[2]),
              QStringLiteral("2 identical copies of “data.csv” — 900 bytes reclaimable"));
    // Section rows are indices into the original list, not display positions.
    EXPECT_EQ(all[1].rows, (std::vector<std::size_t>{0, 1}));
    // A search that leaves one copy lowers the count and the sum.
    const auto searched = listing::duplicateSections(list, listing::filter(list, "/a/", "/h"));
    ASSERT_EQ(searched.size(), 1u);
    EXPECT_EQ(listing::sectionTitle(list, searched[0]),
              QStringLiteral("2 identical copies of “movie.mov” — 1.2 GB reclaimable"));
}

TEST(CategoryTexts, CountLineAndBars) {
    // The count is never put in the singular: 1 gives "1 items".
    EXPECT_EQ(listing::itemCountText(0), QStringLiteral("0 items"));
    EXPECT_EQ(listing::itemCountText(1), QStringLiteral("1 items"));
    EXPECT_EQ(listing::itemCountText(12345), QStringLiteral("12345 items"));
    // barFraction(size, max) is size / max, and 0 whenever max is 0.
    EXPECT_DOUBLE_EQ(listing::barFraction(50, 100), 0.5);
    EXPECT_DOUBLE_EQ(listing::barFraction(100, 100), 1.0);
    // A first item of size 0: every bar is empty, nothing divides by zero.
    EXPECT_DOUBLE_EQ(listing::barFraction(0, 0), 0.0);
    EXPECT_DOUBLE_EQ(listing::barFraction(10, 0), 0.0);
}

TEST(CategoryTexts, InspectorRemovalAndDialogTitle) {
    EXPECT_EQ(ItemInspector::removalText(CleanAction::Kind::trash),
              QStringLiteral("Move to Trash (or delete immediately)"));
    EXPECT_EQ(ItemInspector::removalText(CleanAction::Kind::simctlDeleteDevice), QStringLiteral("xcrun simctl delete"));
    EXPECT_EQ(ItemInspector::removalText(CleanAction::Kind::simctlDeleteRuntime),
              QStringLiteral("xcrun simctl runtime delete"));
    EXPECT_EQ(ItemInspector::removalText(CleanAction::Kind::emptyTrash), QStringLiteral("Emptying the Trash"));
    // Sizes use decimal units: 25'000'000 bytes shows as "25 MB".
    EXPECT_EQ(ItemInspector::confirmTitle(listed("notes.zip", "/h/notes.zip", "Archive", 25'000'000)),
              QStringLiteral("Clean “notes.zip” (25 MB)?"));
}

TEST(CopyPath, TextForUtf8PathsBytesAndUriOtherwise) {
    // A path that is valid UTF-8 travels as plain text only, with no uri-list.
    const auto plain = pathMimeData("/h/Ärger notes.txt");
    EXPECT_EQ(plain->text(), QStringLiteral("/h/Ärger notes.txt"));
    EXPECT_FALSE(plain->hasFormat("text/uri-list"));

    // \xff\xfe is not valid UTF-8. text/plain therefore carries the raw bytes, and the uri-list
    // percent-encodes them and the space, ending in CRLF.
    const std::string bytes = std::string("/h/bad\xff\xfe name");
    const auto raw = pathMimeData(bytes);
    EXPECT_EQ(raw->data("text/plain"), QByteArray::fromStdString(bytes));
    EXPECT_EQ(raw->data("text/uri-list"), QByteArray("file:///h/bad%FF%FE%20name\r\n"));
    EXPECT_FALSE(raw->data("text/plain").contains("\xef\xbf\xbd"));  // no U+FFFD
}

}  // namespace
}  // namespace harrowfen
