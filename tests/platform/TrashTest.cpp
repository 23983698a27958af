/*
 * Tests moving items into a Trash below a given data folder and emptying it. A move puts the item
 * under files/ and writes an info file under info/ with a header, the percent-encoded original
 * path and a deletion date. Same names get numbered or random suffixes, and failures report the
 * system's error text. Tests also cover deleting whole trees without following links, deep chains
 * under a small descriptor limit, refusing a Trash that is a link, and, as a throwaway user, what
 * stays when permissions deny a delete. Each fixture test gets fresh temp home and data folders.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <regex>

#include "platform/AllocatedSize.h"
#include "platform/PathText.h"
#include "platform/Trash.h"
#include "platform/TreeWalk.h"
#include "platform/UniqueFd.h"
#include "support/DescriptorLimit.h"
#include "support/GoModuleCache.h"
#include "support/ReadFile.h"
#include "support/TempFolder.h"
#include "support/ThrowawayUser.h"

using namespace harrowfen::platform;
using harrowfen::testing::DescriptorLimit;
using harrowfen::testing::openDescriptors;
using harrowfen::testing::readFile;
using harrowfen::testing::TempFolder;
using harrowfen::testing::tempFolderInMemory;
using harrowfen::testing::ThrowawayUser;
using harrowfen::testing::writeGoModuleCache;
namespace fs = std::filesystem;

namespace {

// lstat checks the path itself, so a link counts as present even when its target is gone.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// A home folder and a data folder in temp folders, so the real Trash is never touched.
struct TrashFixture : ::testing::Test {
    // Holds the items to be trashed; data is the folder passed as the data folder, so the Trash is
    // made inside it.
    TempFolder home;
    TempFolder data;
    std::string trash() const { return data / "Trash"; }
};

}  // namespace

TEST_F(TrashFixture, TrashFolderIsBelowTheDataFolder) {
    EXPECT_EQ(trashFolder(data.path()), data / "Trash");
    EXPECT_EQ(trashFolder("/home/ann/.local/share"), "/home/ann/.local/share/Trash");
    EXPECT_EQ(trashFolder(""), "");  // no data folder: no Trash
    // With no data folder, moving and emptying both fail and fall back to no other location.
    EXPECT_FALSE(moveToTrash(home.writeFile("x", "x"), "").ok);
    EXPECT_FALSE(emptyTrash("").ok);
}

TEST_F(TrashFixture, MoveWritesTheInfoFileAndKeepsBothOfTwoSameNames) {
    const std::string first = home.writeFile("Downloads/a b%.dmg", "one");
    const std::string second = home.writeFile("Other/a b%.dmg", "two");

    FileOpResult result = moveToTrash(first, data.path());
    ASSERT_TRUE(result.ok) << result.error;
    // The second item has the same name, so it must land as "a b%.dmg.2" with a matching .2 info
    // file, leaving the first intact.
    result = moveToTrash(second, data.path());
    ASSERT_TRUE(result.ok) << result.error;

    EXPECT_FALSE(exists(first));
    EXPECT_EQ(readFile(trash() + "/files/a b%.dmg"), "one");
    EXPECT_EQ(readFile(trash() + "/files/a b%.dmg.2"), "two");
    const std::string info = readFile(trash() + "/info/a b%.dmg.trashinfo");
    // The info file must match as a whole: header, Path and a DeletionDate of the form
    // YYYY-MM-DDTHH:MM:SS, each line ending in a newline.
    const std::regex shape("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(info, match, shape)) << info;
    EXPECT_EQ(match[1].str(), percentEncodePath(first));
    // In Path a space becomes %20 and a percent sign %25, while the name under files keeps the raw
    // bytes.
    EXPECT_NE(match[1].str().find("/a%20b%25.dmg"), std::string::npos);
    EXPECT_TRUE(exists(trash() + "/info/a b%.dmg.2.trashinfo"));
}

TEST_F(TrashFixture, MoveTakesFoldersAndLinksThemselves) {
    home.writeFile("project/node_modules/x/index.js", "x");
    const std::string target = home.writeFile("target.txt", "keep me");
    ::symlink(target.c_str(), (home / "link").c_str());

    // A trailing slash is accepted; the entry is named after the last component, node_modules, and
    // its contents go with it.
    ASSERT_TRUE(moveToTrash(home / "project/node_modules/", data.path()).ok);
    EXPECT_EQ(readFile(trash() + "/files/node_modules/x/index.js"), "x");
    // Moving a link moves the link itself; its target keeps its content.
    ASSERT_TRUE(moveToTrash(home / "link", data.path()).ok);
    EXPECT_TRUE(fs::is_symlink(trash() + "/files/link"));
    EXPECT_EQ(readFile(target), "keep me");
}

TEST_F(TrashFixture, AFailedMoveLeavesNoInfoFileAndReportsTheSystemText) {
    FileOpResult result = moveToTrash(home / "missing", data.path());
    EXPECT_FALSE(result.ok);
    // error holds the system's strerror text for the failed call.
    EXPECT_EQ(result.error, "No such file or directory");
    // A relative path and the root are both refused.
    EXPECT_FALSE(moveToTrash("relative/path", data.path()).ok);
    EXPECT_FALSE(moveToTrash("/", data.path()).ok);

    // The Trash itself cannot go into the Trash: the rename fails after the info file was made.
    home.writeFile("x", "x");
    ASSERT_TRUE(moveToTrash(home / "x", data.path()).ok);
    result = moveToTrash(trash(), data.path());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    // Only the earlier item's info file is left, so the info file made for the failed move was
    // removed again.
    EXPECT_EQ(fs::directory_entry(trash() + "/info").exists(), true);
    std::vector<std::string> infos;
    for (const auto& entry : fs::directory_iterator(trash() + "/info")) infos.push_back(entry.path().filename());
    EXPECT_EQ(infos, std::vector<std::string>{"x.trashinfo"});
}

TEST_F(TrashFixture, AVeryLongNameIsShortenedToFit) {
    // 250 bytes plus ".trashinfo" makes 260, more than the 255-byte name limit of common Linux
    // file systems, so the name must be shortened for the move to succeed.
    const std::string name(250, 'n');
    home.writeFile(name, "x");
    FileOpResult result = moveToTrash(home / name, data.path());
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(exists(home / name));
}

TEST_F(TrashFixture, EmptyDeletesContentsKeepsFoldersAndNeverFollowsLinks) {
    TempFolder outside;
    const std::string precious = outside.writeFile("precious/file", "data");
    home.writeFile("a/deep/tree/file", "x");
    home.writeFile("b.txt", "x");
    ::symlink(outside.path().c_str(), (home / "link-out").c_str());
    // link-out points at the outside folder; emptying must remove the link and leave precious as
    // it is.
    for (const char* name : {"a", "b.txt", "link-out"}) ASSERT_TRUE(moveToTrash(home / name, data.path()).ok) << name;
    // These extra entries, directorysizes and expunged, must be gone after emptying as well.
    data.writeFile("Trash/directorysizes", "123 456 a\n");
    data.writeFile("Trash/expunged/leftover", "x");

    EmptyTrashResult result = emptyTrash(data.path());
    ASSERT_TRUE(result.ok) << result.error;
    // The files and info folders themselves stay, only emptied.
    EXPECT_TRUE(fs::is_empty(trash() + "/files"));
    EXPECT_TRUE(fs::is_empty(trash() + "/info"));
    EXPECT_FALSE(exists(trash() + "/directorysizes"));
    EXPECT_FALSE(exists(trash() + "/expunged"));
    EXPECT_EQ(readFile(precious), "data");

    // No Trash at all: the listing fails.
    TempFolder bare;
    EXPECT_FALSE(emptyTrash(bare.path()).ok);
}

TEST(DeleteTree, RemovesFilesFoldersAndLinksWithoutFollowing) {
    TempFolder tmp;
    TempFolder outside;
    const std::string precious = outside.writeFile("keep/file", "data");
    tmp.writeFile("tree/a/b/c/file", "x");
    tmp.writeFile("tree/.hidden", "x");
    ::symlink(outside.path().c_str(), (tmp / "tree/a/link-out").c_str());
    ::symlink((outside / "keep").c_str(), (tmp / "top-link").c_str());

    // The link inside the tree is removed as a link; the outside folder it points to is not
    // entered.
    ASSERT_TRUE(deleteTree(tmp / "tree").ok);
    EXPECT_FALSE(exists(tmp / "tree"));
    // A top-level link is deleted as itself, and the keep folder it points to survives.
    ASSERT_TRUE(deleteTree(tmp / "top-link").ok);
    EXPECT_FALSE(exists(tmp / "top-link"));
    EXPECT_EQ(readFile(precious), "data");

    const std::string file = tmp.writeFile("single", "x");
    // A plain file is deleted too; a missing path fails with the ENOENT text.
    EXPECT_TRUE(deleteTree(file).ok);
    FileOpResult missing = deleteTree(tmp / "missing");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "No such file or directory");
}

TEST(PercentEncodePath, KeepsUnreservedBytesAndSlashes) {
    // Slashes, letters, digits and -_.~ pass through unchanged; a space becomes %20.
    EXPECT_EQ(percentEncodePath("/home/ann/My File-1_2.~x"), "/home/ann/My%20File-1_2.~x");
    // Every other byte, including a percent sign and a newline, becomes %XX with uppercase hex.
    EXPECT_EQ(percentEncodePath("/a/caf\xC3\xA9%\n\xff"), "/a/caf%C3%A9%25%0A%FF");
}

TEST_F(TrashFixture, AnItemOnAnotherFileSystemFailsWithThatError) {
    struct stat shm {
    }, trashFs{};
    // /dev/shm only shows whether another file system is mounted; if its st_dev equals the data
    // folder's, no cross-device move can be tried.
    if (::stat("/dev/shm", &shm) != 0 || ::stat(data.path().c_str(), &trashFs) != 0 || shm.st_dev == trashFs.st_dev)
        GTEST_SKIP() << "no second file system to move from";
    const std::unique_ptr<TempFolder> other = tempFolderInMemory();
    const std::string item = other->writeFile("far.bin", "x");
    FileOpResult result = moveToTrash(item, data.path());
    EXPECT_FALSE(result.ok);
    // otherFileSystem marks the EXDEV case apart from other errors; the item stays and no info
    // file is left behind.
    EXPECT_TRUE(result.otherFileSystem);
    EXPECT_EQ(result.error, "Invalid cross-device link");
    EXPECT_TRUE(exists(item));
    EXPECT_TRUE(fs::is_empty(trash() + "/info"));
}

TEST_F(TrashFixture, SameNamesGetTheNextNumbersThenShortRandomOnes) {
    // Twelve folders all named node_modules go to the Trash one after another.
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        const std::string project = "p" + std::to_string(i);
        home.writeFile(project + "/node_modules/x", "x");
        ASSERT_TRUE(moveToTrash(home / (project + "/node_modules"), data.path()).ok) << i;
    }
    for (const auto& entry : fs::directory_iterator(trash() + "/files")) {
        const std::string name = entry.path().filename();
        names.push_back(name);
        EXPECT_TRUE(exists(trash() + "/info/" + name + ".trashinfo")) << name;
        // Each name must be node_modules with an optional suffix of one to three digits, and each
        // must have its own info file.
        EXPECT_TRUE(std::regex_match(name, std::regex("node_modules(\\.[0-9]{1,3})?"))) << name;
    }
    ASSERT_EQ(names.size(), 12u);
    // The plain name and suffixes .2 and .9 must be among the twelve names.
    for (const char* expected : {"node_modules", "node_modules.2", "node_modules.9"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
}

TEST_F(TrashFixture, AFreeNameIsFoundWithAHundredThousandOfTheNameInTheTrash) {
    // The info files hold the names: node_modules, node_modules.2 … .100000.
    const std::string info = data.makeFolder("Trash/info");
    data.makeFolder("Trash/files");
    // An O_PATH descriptor lets each of the 100,000 files be made with openat relative to it;
    // O_EXCL fails the assertion on any duplicate.
    const UniqueFd infoFd(::open(info.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (int i = 1; i <= 100'000; ++i) {
        const std::string name = i == 1 ? "node_modules.trashinfo" : "node_modules." + std::to_string(i) + ".trashinfo";
        // close returns 0 only when openat gave a real descriptor, so this asserts each creation
        // succeeded.
        ASSERT_EQ(::close(::openat(infoFd.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)), 0);
    }
    home.writeFile("p/node_modules/x", "x");
    const FileOpResult result = moveToTrash(home / "p/node_modules", data.path());
    ASSERT_TRUE(result.ok) << result.error;
    std::vector<std::string> moved;
    for (const auto& entry : fs::directory_iterator(trash() + "/files")) moved.push_back(entry.path().filename());
    ASSERT_EQ(moved.size(), 1u);
    // With node_modules and .2 through .100000 all taken, the free name must have a suffix of six
    // or seven digits.
    EXPECT_TRUE(std::regex_match(moved[0], std::regex("node_modules\\.[0-9]{6,7}"))) << moved[0];
    EXPECT_EQ(readFile(trash() + "/files/" + moved[0] + "/x"), "x");
}

TEST_F(TrashFixture, MovesAndDeletesActRelativeToTheFolderGiven) {
    // The folder is held by its descriptor: renaming it and putting a link to
    // another folder at its old path changes nothing about what is removed.
    TempFolder outside;
    outside.writeFile("x/keep", "outside");
    home.writeFile("p/x/keep", "inside");
    home.writeFile("p/y", "inside");
    // Opened before the rename, this descriptor keeps naming the real folder, now at p-moved.
    const UniqueFd folder(::open((home / "p").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    fs::rename(home / "p", home / "p-moved");
    fs::create_symlink(outside.path(), home / "p");

    // The item is found by its name under the descriptor, so "inside" is trashed although home/p
    // now leads outside.
    ASSERT_TRUE(moveToTrashAt(folder.get(), "x", home / "p/x", data.path()).ok);
    EXPECT_EQ(readFile(trash() + "/files/x/keep"), "inside");
    ASSERT_TRUE(deleteTreeAt(folder.get(), "y").ok);
    EXPECT_FALSE(exists(home / "p-moved/y"));
    EXPECT_EQ(readFile(outside / "x/keep"), "outside");
    // A name climbing out with .. is refused and does not reach the renamed folder.
    EXPECT_FALSE(deleteTreeAt(folder.get(), "../p-moved").ok);
}

TEST(Trash, ATrashThatIsALinkIsRefusedForMovesAndEmptying) {
    // The link leads to a folder shaped like a Trash, holding a file of its own.
    struct Case {
        const char* link;  // below the data folder
        const char* real;  // what the link's target stands for
    };
    // real is appended to outside's path: the Trash link points at outside itself, the other two
    // at its files or info folder.
    const Case cases[] = {{"Trash", ""}, {"Trash/files", "/files"}, {"Trash/info", "/info"}};
    for (const Case& c : cases) {
        TempFolder elsewhere, folder, outside;
        outside.writeFile("files/precious", "precious");
        outside.writeFile("info/precious.trashinfo", "[Trash Info]\n");
        folder.makeFolder("Trash/files");
        folder.makeFolder("Trash/info");
        // The prepared folder is removed first because create_symlink fails on an existing path.
        fs::remove_all(folder / c.link);
        fs::create_symlink(outside.path() + c.real, folder / c.link);
        const std::string item = elsewhere.writeFile("a.iso", "a");

        const FileOpResult moved = moveToTrash(item, folder.path());
        EXPECT_FALSE(moved.ok) << c.link;
        // trashIsLink flags this refusal apart from other errors, and the item stays where it was.
        EXPECT_TRUE(moved.trashIsLink) << c.link;
        EXPECT_EQ(moved.error, "the Trash folder is a symbolic link") << c.link;
        EXPECT_EQ(readFile(item), "a") << c.link;

        const EmptyTrashResult emptied = emptyTrash(folder.path());
        EXPECT_FALSE(emptied.ok) << c.link;
        EXPECT_TRUE(emptied.trashIsLink) << c.link;
        // Listing outside afterwards shows emptying removed nothing through the link: exactly its
        // four prepared entries remain.
        std::vector<std::string> there;
        for (const auto& entry : fs::recursive_directory_iterator(outside.path()))
            there.push_back(entry.path().string().substr(outside.path().size()));
        std::sort(there.begin(), there.end());
        EXPECT_EQ(there, (std::vector<std::string>{"/files", "/files/precious", "/info", "/info/precious.trashinfo"}))
            << c.link;
    }
}

TEST(DeleteTree, AChainDeeperThanTheOpenFileLimitIsDeletedEmptiedAndMeasured) {
    // node_modules holding a chain of 3,000 folders, a file beside each, under
    // a limit of a few descriptors more than the test holds already.
    constexpr int kLevels = 3000;
    // Both folders are in memory, on one file system, so the move into the Trash is a rename.
    const std::unique_ptr<TempFolder> home = tempFolderInMemory(), data = tempFolderInMemory();
    const std::string trash = data->path() + "/Trash";
    // makeDeepFolder's descriptor is closed at once; the lambda yields the chain's path.
    const auto makeChain = [&](const std::string& relative) {
        ::close(home->makeDeepFolder(relative, kLevels, "d", "index.js"));
        return *home / relative;
    };
    const std::string first = makeChain("a/node_modules");
    const std::string second = makeChain("b/node_modules");
    // The second chain is trashed before the limit, so emptying must later remove a 3,000-level
    // chain under it.
    ASSERT_TRUE(moveToTrash(second, data->path()).ok);
    // Only 16 descriptors beyond those open now, far fewer than 3,000 levels, so no step may hold
    // one per level.
    DescriptorLimit limit(openDescriptors() + 16);
    ASSERT_TRUE(limit.active());

    const FileOpResult deleted = deleteTree(first);
    EXPECT_TRUE(deleted.ok) << deleted.error;
    EXPECT_FALSE(exists(first));
    // Only the named folder goes; its parent a stays.
    EXPECT_TRUE(exists(*home / "a"));

    // Measuring the trashed chain must also work under the limit and find more than zero bytes.
    EXPECT_GT(allocatedSizeAt(kWorkingFolder, trash), 0);
    const EmptyTrashResult emptied = emptyTrash(data->path());
    EXPECT_TRUE(emptied.ok) << emptied.error;
    // deleted counts top-level Trash entries: here the one chain.
    EXPECT_EQ(emptied.deleted, 1u);
    EXPECT_EQ(emptied.stayed, 0u) << emptied.firstStayed;
    EXPECT_TRUE(fs::is_empty(trash + "/files"));
    EXPECT_TRUE(fs::is_empty(trash + "/info"));
}

TEST(DeleteTree, AHundredThousandLevelsGoWithoutRecursion) {
    const std::unique_ptr<TempFolder> tmp = tempFolderInMemory();
    ::close(tmp->makeDeepFolder("chain", 100'000, "d"));
    // A chain of 100,000 levels must be deleted whole, leaving nothing at its path.
    const FileOpResult result = deleteTree(*tmp / "chain");
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(exists(*tmp / "chain"));
}

namespace {

// Builds, as root, the trees that a throwaway user then deletes: root ignores
// file modes, the user does not.
struct AsItsOwner : ::testing::Test {
    ThrowawayUser user{"hf_trash_"};
    std::unique_ptr<TempFolder> home, data, outside;

    void SetUp() override {
        if (!user.active()) GTEST_SKIP() << user.error();
        home = user.reachableFolder();
        data = user.reachableFolder();
        outside = user.reachableFolder();
        if (!home || !data || !outside) GTEST_SKIP() << user.error();
    }

    // Hands every tree made so far to the user, except root's own folder.
    void giveToUser(const std::string& rootsOwn = {}) const {
        // own hands each tree to the user; rootsOwn and everything below it then go back to uid
        // and gid 0, and lchown changes links themselves rather than their targets.
        for (const auto* folder : {home.get(), data.get(), outside.get()}) user.own(folder->path());
        if (rootsOwn.empty()) return;
        ::lchown(rootsOwn.c_str(), 0, 0);
        for (const auto& entry : fs::recursive_directory_iterator(rootsOwn)) ::lchown(entry.path().c_str(), 0, 0);
    }

    // The user's read-only folder outside, reached by links from inside what is deleted.
    std::string readOnlyOutside() const {
        // Mode 0555 keeps the user from adding or removing entries in ro; the tests check the mode
        // and keep.txt afterwards.
        outside->writeFile("ro/keep.txt", "keep");
        const std::string folder = outside->path() + "/ro";
        ::chmod(folder.c_str(), 0555);
        return folder;
    }
};

// Permission, setuid, setgid and sticky bits of the path itself, or 0 when lstat fails.
mode_t modeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

}  // namespace

TEST_F(AsItsOwner, EmptyingTheTrashDeletesTheUsersReadOnlyFoldersAndKeepsTheInfoOfWhatStays) {
    // The Go module cache moved to the Trash, a folder of root's beside it
    // (its file cannot go), and links to the user's read-only folder outside.
    const std::string trash = data->path() + "/Trash";
    writeGoModuleCache(trash + "/files/mod");
    data->writeFile("Trash/info/mod.trashinfo", "[Trash Info]\nPath=/home/u/go/pkg/mod\n");
    const std::string theirs = data->writeFile("Trash/files/theirs/keep.txt", "root's");
    data->writeFile("Trash/info/theirs.trashinfo", "[Trash Info]\nPath=/home/u/theirs\n");
    const std::string ro = readOnlyOutside();
    fs::create_symlink(ro, trash + "/files/ro-link");
    fs::create_symlink(ro, trash + "/files/mod/ro-link");
    // theirs and everything in it go back to root, so the user cannot delete keep.txt.
    giveToUser(trash + "/files/theirs");
    // The result is turned into one line of text, which user.run passes back from the user's side.
    const auto emptyAsUser = [&] {
        return user.run([&] {
            const EmptyTrashResult r = emptyTrash(data->path());
            return std::to_string(r.ok) + " deleted " + std::to_string(r.deleted) + ", stayed " +
                   std::to_string(r.stayed) + " (" + std::to_string(r.stayedBytes) + " bytes): " + r.firstStayed;
        });
    };

    // Measured as root before emptying, for comparison with the bytes the user's emptying reports
    // for what stays.
    const std::string stayedBytes = std::to_string(allocatedSizeAt(kWorkingFolder, trash + "/files/theirs"));
    // mod and ro-link are deleted (2), theirs stays (1), ok is still 1, and firstStayed names the
    // entry with the system text.
    EXPECT_EQ(emptyAsUser(), "1 deleted 2, stayed 1 (" + stayedBytes + " bytes): theirs: Permission denied");
    EXPECT_FALSE(exists(trash + "/files/mod"));
    EXPECT_FALSE(exists(trash + "/info/mod.trashinfo"));
    EXPECT_FALSE(exists(trash + "/files/ro-link"));
    // What stays can still be restored, and root's folder is as it was.
    EXPECT_EQ(readFile(theirs), "root's");
    EXPECT_TRUE(exists(trash + "/info/theirs.trashinfo"));
    EXPECT_EQ(modeOf(trash + "/files/theirs"), 0755u);
    EXPECT_EQ(modeOf(ro), 0555u);
    EXPECT_EQ(readFile(ro + "/keep.txt"), "keep");
    // The next emptying says the same.
    EXPECT_EQ(emptyAsUser(), "1 deleted 0, stayed 1 (" + stayedBytes + " bytes): theirs: Permission denied");
}

TEST_F(AsItsOwner, DeletingATreeAtOnceMakesOnlyTheUsersOwnFoldersWritable) {
    writeGoModuleCache(home->path() + "/go/pkg/mod");
    // A read-only folder of the user that holds a folder of root's.
    const std::string theirs = home->writeFile("mixed/theirs/keep.txt", "root's");
    const std::string ro = readOnlyOutside();
    fs::create_symlink(ro, home->path() + "/mixed/ro-link");
    giveToUser(home->path() + "/mixed/theirs");
    ::chmod((home->path() + "/mixed").c_str(), 0555);

    struct Case {
        const char* what;
        std::string path;
        ReadOnlyFolders readOnly;
        std::string result;  // "ok" or the error
    };
    // Order matters: the first case fails on mod's read-only folders and leaves mod for the second
    // to delete with makeWritable; the third fails at root's folder.
    const Case cases[] = {
        {"read-only folders kept as they are", home->path() + "/go/pkg/mod", ReadOnlyFolders::keep,
         "Permission denied"},
        {"the Go module cache", home->path() + "/go/pkg/mod", ReadOnlyFolders::makeWritable, "ok"},
        {"a folder of root's inside", home->path() + "/mixed", ReadOnlyFolders::makeWritable, "Permission denied"},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> result = user.run([&] {
            const FileOpResult r = deleteTree(c.path, c.readOnly);
            return r.ok ? std::string("ok") : r.error;
        });
        EXPECT_EQ(result, c.result) << c.what;
    }
    EXPECT_FALSE(exists(home->path() + "/go/pkg/mod"));
    // Root's folder and what the link leads to are untouched; the user's
    // folder that stays has its mode back.
    EXPECT_EQ(readFile(theirs), "root's");
    EXPECT_EQ(modeOf(home->path() + "/mixed/theirs"), 0755u);
    EXPECT_EQ(modeOf(home->path() + "/mixed"), 0555u);
    // The link inside mixed is deleted even though the delete as a whole fails.
    EXPECT_FALSE(exists(home->path() + "/mixed/ro-link"));
    EXPECT_EQ(modeOf(ro), 0555u);
    EXPECT_EQ(readFile(ro + "/keep.txt"), "keep");
}

// What stays in the Trash because the user cannot read into it is not
// counted as holding nothing: its measure says it is not whole.
TEST_F(AsItsOwner, WhatStaysUnreadableIsNotMeasuredAsNothing) {
    const std::string trash = data->path() + "/Trash";
    data->writeFile("Trash/files/old.txt", "old");
    data->writeFile("Trash/info/old.txt.trashinfo", "[Trash Info]\nPath=/home/u/old.txt\n");
    // The user's folder, holding a folder of root's that only root may open.
    const std::string theirs = data->writeFile("Trash/files/box/theirs/data.bin", std::string(12'288, 'x'));
    data->writeFile("Trash/info/box.trashinfo", "[Trash Info]\nPath=/home/u/box\n");
    giveToUser(trash + "/files/box/theirs");
    ::chmod((trash + "/files/box/theirs").c_str(), 0700);
    // As root it holds its 12 KB.
    ASSERT_GE(allocatedSizeAt(kWorkingFolder, trash + "/files/box"), 12'288);

    // box gives 0 "in part" since theirs cannot be opened, old.txt is whole, and a missing path is
    // 0 and whole, not partial.
    const std::optional<std::string> measured = user.run([&] {
        const auto text = [](const AllocatedMeasure& m) {
            return std::to_string(m.bytes) + (m.whole ? " whole" : " in part");
        };
        return text(measureAllocatedAt(kWorkingFolder, trash + "/files/box")) + ", " +
               text(measureAllocatedAt(kWorkingFolder, trash + "/files/old.txt")) + ", " +
               text(measureAllocatedAt(kWorkingFolder, trash + "/files/missing"));
    });
    EXPECT_EQ(measured, "0 in part, " + std::to_string(allocatedSizeAt(kWorkingFolder, trash + "/files/old.txt")) +
                            " whole, 0 whole");

    const std::optional<std::string> emptied = user.run([&] {
        const EmptyTrashResult r = emptyTrash(data->path());
        return std::to_string(r.deleted) + " deleted, " + std::to_string(r.stayed) + " stayed (" +
               std::to_string(r.stayedBytes) + (r.stayedBytesPartial ? " bytes and more" : " bytes") +
               "): " + r.firstStayed;
    });
    // stayedBytesPartial carries box's partial measure into the summary as "0 bytes and more".
    EXPECT_EQ(emptied, "1 deleted, 1 stayed (0 bytes and more): box: Permission denied");
    EXPECT_EQ(readFile(theirs), std::string(12'288, 'x'));
    EXPECT_TRUE(exists(trash + "/info/box.trashinfo"));
}
