#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>

#include "platform/PathText.h"
#include "platform/Trash.h"
#include "platform/UniqueFd.h"
#include "support/ReadFile.h"
#include "support/TempFolder.h"

using namespace harrowfen::platform;
using harrowfen::testing::readFile;
using harrowfen::testing::ScopedEnv;
using harrowfen::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// A home folder and a data folder in temp folders, so the real Trash is never touched.
struct TrashFixture : ::testing::Test {
    TempFolder home;
    TempFolder data;
    std::string trash() const { return data / "Trash"; }
};

}  // namespace

TEST_F(TrashFixture, TrashFolderIsBelowTheDataFolder) {
    EXPECT_EQ(trashFolder(data.path()), data / "Trash");
    EXPECT_EQ(trashFolder("/home/ann/.local/share"), "/home/ann/.local/share/Trash");
    EXPECT_EQ(trashFolder(""), "");  // no data folder: no Trash
    EXPECT_FALSE(moveToTrash(home.writeFile("x", "x"), "").ok);
    EXPECT_FALSE(emptyTrash("").ok);
}

TEST_F(TrashFixture, MoveWritesTheInfoFileAndKeepsBothOfTwoSameNames) {
    const std::string first = home.writeFile("Downloads/a b%.dmg", "one");
    const std::string second = home.writeFile("Other/a b%.dmg", "two");

    FileOpResult result = moveToTrash(first, data.path());
    ASSERT_TRUE(result.ok) << result.error;
    result = moveToTrash(second, data.path());
    ASSERT_TRUE(result.ok) << result.error;

    EXPECT_FALSE(exists(first));
    EXPECT_EQ(readFile(trash() + "/files/a b%.dmg"), "one");
    EXPECT_EQ(readFile(trash() + "/files/a b%.dmg.2"), "two");
    const std::string info = readFile(trash() + "/info/a b%.dmg.trashinfo");
    const std::regex shape("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(info, match, shape)) << info;
    EXPECT_EQ(match[1].str(), percentEncodePath(first));
    EXPECT_NE(match[1].str().find("/a%20b%25.dmg"), std::string::npos);
    EXPECT_TRUE(exists(trash() + "/info/a b%.dmg.2.trashinfo"));
}

TEST_F(TrashFixture, MoveTakesFoldersAndLinksThemselves) {
    home.writeFile("project/node_modules/x/index.js", "x");
    const std::string target = home.writeFile("target.txt", "keep me");
    ::symlink(target.c_str(), (home / "link").c_str());

    ASSERT_TRUE(moveToTrash(home / "project/node_modules/", data.path()).ok);
    EXPECT_EQ(readFile(trash() + "/files/node_modules/x/index.js"), "x");
    ASSERT_TRUE(moveToTrash(home / "link", data.path()).ok);
    EXPECT_TRUE(fs::is_symlink(trash() + "/files/link"));
    EXPECT_EQ(readFile(target), "keep me");
}

TEST_F(TrashFixture, AFailedMoveLeavesNoInfoFileAndReportsTheSystemText) {
    FileOpResult result = moveToTrash(home / "missing", data.path());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "No such file or directory");
    EXPECT_FALSE(moveToTrash("relative/path", data.path()).ok);
    EXPECT_FALSE(moveToTrash("/", data.path()).ok);

    // The Trash itself cannot go into the Trash: the rename fails after the info file was made.
    home.writeFile("x", "x");
    ASSERT_TRUE(moveToTrash(home / "x", data.path()).ok);
    result = moveToTrash(trash(), data.path());
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(fs::directory_entry(trash() + "/info").exists(), true);
    std::vector<std::string> infos;
    for (const auto& entry : fs::directory_iterator(trash() + "/info")) infos.push_back(entry.path().filename());
    EXPECT_EQ(infos, std::vector<std::string>{"x.trashinfo"});
}

TEST_F(TrashFixture, AVeryLongNameIsShortenedToFit) {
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
    for (const char* name : {"a", "b.txt", "link-out"}) ASSERT_TRUE(moveToTrash(home / name, data.path()).ok) << name;
    data.writeFile("Trash/directorysizes", "123 456 a\n");
    data.writeFile("Trash/expunged/leftover", "x");

    EmptyTrashResult result = emptyTrash(data.path());
    ASSERT_TRUE(result.ok) << result.error;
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

    ASSERT_TRUE(deleteTree(tmp / "tree").ok);
    EXPECT_FALSE(exists(tmp / "tree"));
    ASSERT_TRUE(deleteTree(tmp / "top-link").ok);
    EXPECT_FALSE(exists(tmp / "top-link"));
    EXPECT_EQ(readFile(precious), "data");

    const std::string file = tmp.writeFile("single", "x");
    EXPECT_TRUE(deleteTree(file).ok);
    FileOpResult missing = deleteTree(tmp / "missing");
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.error, "No such file or directory");
}

TEST(PercentEncodePath, KeepsUnreservedBytesAndSlashes) {
    EXPECT_EQ(percentEncodePath("/home/ann/My File-1_2.~x"), "/home/ann/My%20File-1_2.~x");
    EXPECT_EQ(percentEncodePath("/a/caf\xC3\xA9%\n\xff"), "/a/caf%C3%A9%25%0A%FF");
}

TEST_F(TrashFixture, AnItemOnAnotherFileSystemFailsWithThatError) {
    struct stat shm {
    }, trashFs{};
    if (::stat("/dev/shm", &shm) != 0 || ::stat(data.path().c_str(), &trashFs) != 0 || shm.st_dev == trashFs.st_dev)
        GTEST_SKIP() << "no second file system to move from";
    std::unique_ptr<TempFolder> other;
    {
        ScopedEnv tmpdir("TMPDIR", "/dev/shm");
        other = std::make_unique<TempFolder>();
    }
    const std::string item = other->writeFile("far.bin", "x");
    FileOpResult result = moveToTrash(item, data.path());
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Invalid cross-device link");
    EXPECT_TRUE(exists(item));
    EXPECT_TRUE(fs::is_empty(trash() + "/info"));
}

TEST_F(TrashFixture, SameNamesGetTheNextNumbersThenShortRandomOnes) {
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
        EXPECT_TRUE(std::regex_match(name, std::regex("node_modules(\\.[0-9]{1,3})?"))) << name;
    }
    ASSERT_EQ(names.size(), 12u);
    for (const char* expected : {"node_modules", "node_modules.2", "node_modules.9"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
}

TEST_F(TrashFixture, AFreeNameIsFoundWithAHundredThousandOfTheNameInTheTrash) {
    // The info files hold the names: node_modules, node_modules.2 … .100000.
    const std::string info = data.makeFolder("Trash/info");
    data.makeFolder("Trash/files");
    const UniqueFd infoFd(::open(info.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (int i = 1; i <= 100'000; ++i) {
        const std::string name = i == 1 ? "node_modules.trashinfo" : "node_modules." + std::to_string(i) + ".trashinfo";
        ASSERT_EQ(::close(::openat(infoFd.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)), 0);
    }
    home.writeFile("p/node_modules/x", "x");
    const FileOpResult result = moveToTrash(home / "p/node_modules", data.path());
    ASSERT_TRUE(result.ok) << result.error;
    std::vector<std::string> moved;
    for (const auto& entry : fs::directory_iterator(trash() + "/files")) moved.push_back(entry.path().filename());
    ASSERT_EQ(moved.size(), 1u);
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
    const UniqueFd folder(::open((home / "p").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    fs::rename(home / "p", home / "p-moved");
    fs::create_symlink(outside.path(), home / "p");

    ASSERT_TRUE(moveToTrashAt(folder.get(), "x", home / "p/x", data.path()).ok);
    EXPECT_EQ(readFile(trash() + "/files/x/keep"), "inside");
    ASSERT_TRUE(deleteTreeAt(folder.get(), "y").ok);
    EXPECT_FALSE(exists(home / "p-moved/y"));
    EXPECT_EQ(readFile(outside / "x/keep"), "outside");
    EXPECT_FALSE(deleteTreeAt(folder.get(), "../p-moved").ok);
}
