/*
 * Tests locationChange, which decides whether a path about to be cleaned may still be touched. It
 * returns nothing to go ahead, or a reason ending in " — left alone". recordListedLocations first
 * records what each item's path was when listed. A test then alters real files under temporary
 * home and outside folders and compares the path with its record, or checks it with no record at
 * all. The home folder is passed both as given and in canonical form, so a home reached through a
 * symbolic link still counts as inside.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/PathFacts.h"
#include "state/ListedLocations.h"
#include "support/ReadFile.h"
#include "support/Tampering.h"
#include "support/TempFolder.h"

using namespace harrowfen;
using harrowfen::testing::overwriteKeepingTimes;
using harrowfen::testing::readFile;
using harrowfen::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

CleanItem itemAt(const std::string& path) {
    CleanItem item;
    item.id = path;
    item.name = "x";
    item.url = path;
    item.action = CleanAction::trash(path);
    return item;
}

// Passes the home folder both as written and resolved by platform::canonicalPath, which is the
// pair locationChange compares against.
std::optional<std::string> check(const std::string& path, const ListedLocation* listed, const std::string& home) {
    return locationChange(path, listed, home, platform::canonicalPath(home));
}

// The suffix shared by every refusal reason.
const std::string kLeftAlone = " \u2014 left alone";

}  // namespace

// Each case builds a path, records it, changes the disk, and then expects either no objection or a
// specific reason. A path that has vanished goes ahead. A file rewritten in place with its times
// restored is still caught as changed.
TEST(ListedLocations, AChangedLocationIsNamedAndAnUnchangedOneGoesAhead) {
    struct Case {
        const char* what;
        std::string relative;                               // the listed location, below the home folder
        std::function<void(const TempFolder& home)> build;  // before listing
        std::function<void(const TempFolder& home, const TempFolder& outside)> change;  // after listing
        std::optional<std::string> expected;
    };
    // Makes a build step that writes a file at `relative`.
    const auto file = [](const char* relative) {
        return [relative](const TempFolder& home) { home.writeFile(relative, "content"); };
    };
    // Makes a build step that creates a folder at `relative` by writing a file inside it.
    const auto folder = [](const char* relative) {
        return [relative](const TempFolder& home) { home.writeFile(std::string(relative) + "/inner", "inside"); };
    };
    const std::vector<Case> cases = {
        {"unchanged file", "a.dmg", file("a.dmg"), [](auto&, auto&) {}, std::nullopt},
        {"unchanged folder", "p/node_modules", folder("p/node_modules"),
         [](const TempFolder& home, auto&) { home.writeFile("p/node_modules/more", "new"); }, std::nullopt},
        {"nothing there any more", "a.dmg", file("a.dmg"),
         [](const TempFolder& home, auto&) { fs::remove(home / "a.dmg"); }, std::nullopt},
        {"a link to another file where a file was", "a.dmg", file("a.dmg"),
         [](const TempFolder& home, auto&) {
             home.writeFile("other", "other");
             fs::remove(home / "a.dmg");
             fs::create_symlink(home / "other", home / "a.dmg");
         },
         "found a symbolic link where a file was" + kLeftAlone},
        {"a link to an outside folder where a folder was", "p/build", folder("p/build"),
         [](const TempFolder& home, const TempFolder& outside) {
             fs::remove_all(home / "p/build");
             fs::create_symlink(outside.path(), home / "p/build");
         },
         "found a symbolic link where a folder was" + kLeftAlone},
        {"a folder where a file was", "a.dmg", file("a.dmg"),
         [](const TempFolder& home, auto&) {
             fs::remove(home / "a.dmg");
             home.writeFile("a.dmg/precious", "precious");
         },
         "found a folder where a file was" + kLeftAlone},
        {"a FIFO where a file was", "a.dmg", file("a.dmg"),
         [](const TempFolder& home, auto&) {
             fs::remove(home / "a.dmg");
             ::mkfifo((home / "a.dmg").c_str(), 0600);
         },
         "found a special file where a file was" + kLeftAlone},
        {"its folder now leads outside the home folder", "p/big.iso", file("p/big.iso"),
         [](const TempFolder& home, const TempFolder& outside) {
             outside.writeFile("big.iso", "outside");
             fs::rename(home / "p", home / "p-moved");
             fs::create_symlink(outside.path(), home / "p");
         },
         "no longer inside the home folder" + kLeftAlone},
        {"its folder now leads elsewhere inside", "p/big.iso", file("p/big.iso"),
         [](const TempFolder& home, auto&) {
             home.writeFile("q/big.iso", "content");
             fs::rename(home / "p", home / "p-moved");
             fs::create_symlink(home / "q", home / "p");
         },
         "now leads to another place than when it was listed" + kLeftAlone},
        {"a file rewritten in place with its modification time put back", "a.dmg", file("a.dmg"),
         [](const TempFolder& home, auto&) { ASSERT_TRUE(overwriteKeepingTimes(home / "a.dmg", "CONTENT")); },
         "changed since it was listed" + kLeftAlone},
        {"a file written anew", "a.dmg", file("a.dmg"),
         [](const TempFolder& home, auto&) {
             fs::remove(home / "a.dmg");
             home.writeFile("a.dmg", "content, edited");
         },
         "changed since it was listed" + kLeftAlone},
    };
    for (const Case& c : cases) {
        TempFolder home, outside;
        c.build(home);
        const std::string path = home / c.relative;
        ListedLocations listed;
        recordListedLocations({itemAt(path)}, listed);
        // The record must exist before the change; listed.at below would throw otherwise.
        ASSERT_TRUE(listed.contains(path)) << c.what;
        c.change(home, outside);
        EXPECT_EQ(check(path, &listed.at(path), home.path()), c.expected) << c.what;
    }
}

// With no record, a file or folder inside home goes ahead, even with a trailing slash. A link, a
// path that passes through a link leading outside, home itself, the like-named sibling
// "<home>x/a", a relative path and an empty home are all refused.
TEST(ListedLocations, WithoutARecordOnlyFilesAndFoldersInsideTheHomeFolderGoAhead) {
    TempFolder home, outside;
    const std::string file = home.writeFile("a.dmg", "a");
    home.makeFolder("p/build");
    fs::create_symlink(outside.path(), home / "link");
    fs::create_symlink(outside.path(), home / "p/out");
    outside.writeFile("big.iso", "b");

    EXPECT_EQ(check(file, nullptr, home.path()), std::nullopt);
    EXPECT_EQ(check(home / "p/build/", nullptr, home.path()), std::nullopt);
    EXPECT_EQ(check(home / "link", nullptr, home.path()),
              "found a symbolic link where a file or folder was" + kLeftAlone);
    EXPECT_EQ(check(home / "p/out/big.iso", nullptr, home.path()), "no longer inside the home folder" + kLeftAlone);
    for (const std::string& path : {outside / "big.iso", home.path(), home.path() + "x/a", std::string("relative")})
        EXPECT_EQ(check(path, nullptr, home.path()), "not inside the home folder" + kLeftAlone) << path;
    EXPECT_EQ(check(file, nullptr, ""), "not inside the home folder" + kLeftAlone);
}

// The home path is a link to the real folder. Checked with a record and without one, the file
// under it still goes ahead.
TEST(ListedLocations, AHomeFolderReachedThroughALinkIsStillInside) {
    TempFolder real, links;
    const std::string home = links / "home";
    fs::create_symlink(real.path(), home);
    real.writeFile("a.dmg", "a");
    ListedLocations listed;
    recordListedLocations({itemAt(home + "/a.dmg")}, listed);
    EXPECT_EQ(check(home + "/a.dmg", &listed.at(home + "/a.dmg"), home), std::nullopt);
    EXPECT_EQ(check(home + "/a.dmg", nullptr, home), std::nullopt);
}
