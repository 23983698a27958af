#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QLoggingCategory>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "disk/DiskScanner.h"
#include "disk/ScannerFixture.h"
#include "model/Util.h"
#include "platform/FolderStack.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

using namespace harrowfen;
using harrowfen::testing::pathsOf;
using harrowfen::testing::ScopedEnv;
using harrowfen::testing::TempFolder;
using harrowfen::testing::tempFolderInMemory;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

constexpr std::int64_t MB = 1'000'000;

// A fake home folder in a temporary folder, with the Trash where the
// freedesktop rules put it, and a scanner over it with small minimums.
class HomeWalk : public ::testing::Test {
public:
    HomeWalk() : home(tmp.makeFolder("home")), system(platform::SystemContext::forHome(home)) {}

    DiskScanner makeScanner(DiskScanner::Options options = smallOptions()) {
        DiskScanner scanner(
            options, [this](const std::string& text) { progress.push_back(text); },
            [](DiskCategory, std::vector<CleanItem>) {}, system);
        scanner.applicationFolders = {tmp / "Applications"};
        scanner.sizeOf = [this](const std::string& path) {
            measured.push_back(path.substr(home.size() + 1));
            return folderSize;
        };
        return scanner;
    }

    static DiskScanner::Options smallOptions() { return {3 * MB, 1 * MB, MB / 2}; }

    std::string file(const std::string& relative, std::int64_t bytes) {
        return tmp.allocateFile("home/" + relative, bytes);
    }

    // Listed item paths relative to the home folder.
    std::vector<std::string> relative(const std::vector<CleanItem>& items) const {
        std::vector<std::string> paths;
        for (const CleanItem& item : items) paths.push_back(item.id.substr(home.size() + 1));
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    std::vector<std::string> grouped(const DiskScanner::SizeGroups& groups) const {
        std::vector<std::string> paths;
        for (const auto& [size, group] : groups)
            for (const auto& candidate : group) paths.push_back(candidate.path.substr(home.size() + 1));
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    TempFolder tmp;
    std::string home;
    platform::SystemContext system;
    std::vector<std::string> progress;
    std::vector<std::string> measured;
    std::int64_t folderSize = 0;
};

TEST_F(HomeWalk, SkipsEverythingMeasuredElsewhereAndWalksOnlyThePlainFolder) {
    file("Library/Caches/big.bin", 4 * MB);                // Library, and a known location
    file(".npm/_cacache/big.bin", 4 * MB);                 // a known location outside Library
    file(".cache/pip/big.bin", 4 * MB);                    // a per-entry known location
    file(".local/share/Trash/files/trashed.mov", 4 * MB);  // the platform Trash
    file("project/.git/objects/pack.bin", 4 * MB);         // version control
    file("project/.hg/store.bin", 4 * MB);
    file("Tool.app/Contents/big.mov", 4 * MB);  // a package
    file("Old.APP/Contents/big.mov", 4 * MB);   // a package, whatever the case
    file("web/node_modules/big.mov", 4 * MB);   // an artifact folder
    tmp.writeFile("home/web/package.json", "{}");
    file("plain/big.mov", 4 * MB);  // the only thing listed

    DiskScanner scanner = makeScanner();
    const DiskScanner::WalkResult result = scanner.walkHome();

    EXPECT_THAT(relative(result.large), ElementsAre("plain/big.mov"));
    EXPECT_THAT(result.installers, IsEmpty());
    EXPECT_THAT(grouped(result.sizeGroups), ElementsAre("plain/big.mov"));
    EXPECT_THAT(measured, ElementsAre("web/node_modules"));
}

TEST_F(HomeWalk, SkipsAlsoWhenTheHomeFolderIsGivenWithATrailingSlash) {
    file("Library/big.bin", 4 * MB);
    file(".local/share/Trash/files/trashed.mov", 4 * MB);
    DiskScanner scanner(
        smallOptions(), [](const std::string&) {}, [](DiskCategory, std::vector<CleanItem>) {},
        platform::SystemContext::forHome(home + "/"));
    const DiskScanner::WalkResult result = scanner.walkHome();
    EXPECT_THAT(result.large, IsEmpty());
}

TEST_F(HomeWalk, WalksAHomeFolderThatIsASymbolicLinkAndNamesItsFilesThroughIt) {
    file("Library/big.bin", 4 * MB);
    file(".local/share/Trash/files/trashed.mov", 4 * MB);
    file("Movies/film.mov", 4 * MB);
    const std::string link = tmp / "link";
    ASSERT_EQ(::symlink(home.c_str(), link.c_str()), 0);
    DiskScanner scanner(
        smallOptions(), [](const std::string&) {}, [](DiskCategory, std::vector<CleanItem>) {},
        platform::SystemContext::forHome(link));
    const DiskScanner::WalkResult result = scanner.walkHome();
    ASSERT_EQ(result.large.size(), 1u);
    EXPECT_EQ(result.large.front().id, link + "/Movies/film.mov");
    EXPECT_EQ(result.large.front().createdBy, "Saved by you or an app into ~/Movies.");
}

TEST_F(HomeWalk, AnArtifactFolderDirectlyInALinkedHomeIsNamedThroughTheLink) {
    tmp.makeFolder("home/node_modules");
    tmp.writeFile("home/package.json", "{}");
    const std::string link = tmp / "link";
    ASSERT_EQ(::symlink(home.c_str(), link.c_str()), 0);
    DiskScanner scanner(
        smallOptions(), [](const std::string&) {}, [](DiskCategory, std::vector<CleanItem>) {},
        platform::SystemContext::forHome(link));
    scanner.sizeOf = [](const std::string&) { return std::int64_t{60 * MB}; };
    const DiskScanner::WalkResult result = scanner.walkHome();
    ASSERT_EQ(result.artifacts.size(), 1u);
    EXPECT_EQ(result.artifacts.front().id, link + "/node_modules");
    EXPECT_EQ(result.artifacts.front().name, "link/node_modules");
}

TEST_F(HomeWalk, SkipsTheTrashAlsoWhenItsFolderIsNamedThroughALinkOrDots) {
    file(".local/share/Trash/files/trashed.mov", 4 * MB);
    ASSERT_EQ(::symlink((home + "/.local/share").c_str(), (home + "/data").c_str()), 0);
    for (const std::string& dataHome : {home + "/data", home + "/.local/share/../share/"}) {
        SCOPED_TRACE(dataHome);
        system.dataHome = dataHome;
        DiskScanner scanner = makeScanner();
        const DiskScanner::WalkResult result = scanner.walkHome();
        EXPECT_THAT(result.large, IsEmpty());
        EXPECT_THAT(result.sizeGroups, IsEmpty());
    }
}

struct ArtifactCase {
    const char* label;
    std::vector<std::string> folders;  // created empty
    std::vector<std::string> files;    // created with a few bytes
    std::string bigFile;               // a large file inside the candidate folder
    std::int64_t measuredSize;         // what the folder measures
    std::vector<std::string> expectMeasured;
    std::vector<std::string> expectItems;  // item names
    std::vector<std::string> expectLarge;  // files listed from inside
};

TEST_F(HomeWalk, ArtifactRulesMatchByNameAndMarkerAndAreNeverEntered) {
    const std::vector<ArtifactCase> cases = {
        {"marker beside",
         {},
         {"shop/package.json"},
         "shop/node_modules/big.mov",
         60 * MB,
         {"shop/node_modules"},
         {"shop/node_modules"},
         {}},
        {"marker inside",
         {},
         {"tool/.venv/pyvenv.cfg"},
         "tool/.venv/big.mov",
         60 * MB,
         {"tool/.venv"},
         {"tool/.venv"},
         {}},
        {"inside-marker rule with the marker beside",
         {},
         {"tool/pyvenv.cfg"},
         "tool/.venv/big.mov",
         60 * MB,
         {},
         {},
         {"tool/.venv/big.mov"}},
        {"no marker", {}, {}, "shop/node_modules/big.mov", 60 * MB, {}, {}, {"shop/node_modules/big.mov"}},
        {"below the floor, still not entered",
         {},
         {"app/CMakeLists.txt"},
         "app/build/big.mov",
         49'999'999,
         {"app/build"},
         {},
         {}},
        {"at the floor, no marker needed",
         {},
         {},
         "deep/er/DerivedData/big.mov",
         50'000'000,
         {"deep/er/DerivedData"},
         {"er/DerivedData"},
         {}},
        {"marker is a folder",
         {"crate/Cargo.toml"},
         {},
         "crate/target/big.mov",
         60 * MB,
         {"crate/target"},
         {"crate/target"},
         {}},
        {"name matched case-sensitively",
         {"shop/package.json"},
         {},
         "shop/Node_Modules/big.mov",
         60 * MB,
         {},
         {},
         {"shop/Node_Modules/big.mov"}},
    };
    for (const ArtifactCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        for (const std::string& folder : c.folders) tmp.makeFolder("home/" + folder);
        for (const std::string& f : c.files) tmp.writeFile("home/" + f, "x");
        file(c.bigFile, 4 * MB);
        measured.clear();
        progress.clear();
        folderSize = c.measuredSize;

        DiskScanner scanner = makeScanner();
        const DiskScanner::WalkResult result = scanner.walkHome();

        EXPECT_EQ(measured, c.expectMeasured);
        std::vector<std::string> names;
        for (const CleanItem& item : result.artifacts) names.push_back(item.name);
        EXPECT_EQ(names, c.expectItems);
        EXPECT_EQ(relative(result.large), c.expectLarge);
        std::vector<std::string> expectProgress;
        for (const std::string& m : c.expectMeasured) expectProgress.push_back("Measuring ~/" + m);
        EXPECT_EQ(progress, expectProgress);
    }
}

TEST_F(HomeWalk, ArtifactItemCarriesTheRuleTexts) {
    tmp.writeFile("home/tool/.venv/pyvenv.cfg", "home = /usr");
    folderSize = 70 * MB;
    DiskScanner scanner = makeScanner();
    const DiskScanner::WalkResult result = scanner.walkHome();

    ASSERT_EQ(result.artifacts.size(), 1u);
    const CleanItem& item = result.artifacts.front();
    EXPECT_EQ(item.id, home + "/tool/.venv");
    EXPECT_EQ(item.url, home + "/tool/.venv");
    EXPECT_EQ(item.name, "tool/.venv");
    EXPECT_EQ(item.category, DiskCategory::rebuildable);
    EXPECT_EQ(item.size, 70 * MB);
    EXPECT_EQ(item.kind, "Python virtualenv");
    EXPECT_EQ(item.lossIfDeleted, "Recreate it and reinstall requirements (pip install -r requirements.txt).");
    EXPECT_EQ(item.safety, Safety::caution);
    EXPECT_EQ(item.icon, "terminal");
    EXPECT_EQ(item.action, CleanAction::trash(home + "/tool/.venv"));
    EXPECT_TRUE(item.modified.has_value());
    EXPECT_FALSE(item.lastOpened || item.groupID || item.keeperPath);
}

TEST_F(HomeWalk, MeasuresArtifactFoldersAndDescribesFilesOnTheRealDisk) {
    file("shop/node_modules/pkg/blob.bin", 60 * MB);
    tmp.writeFile("home/shop/package.json", "{}");
    const std::string dmg = file("Downloads/Docker.dmg", 1'200'000);
    const std::string origin = "https://ann:pw@desktop.example.com/Docker.dmg";
    ASSERT_EQ(::setxattr(dmg.c_str(), "user.xdg.origin.url", origin.data(), origin.size(), 0), 0);
    tmp.writeFile("home/.local/share/recently-used.xbel",
                  "<xbel><bookmark href=\"file://" + dmg + "\" visited=\"2026-03-01T00:00:00Z\"/></xbel>");
    tmp.makeFolder("Applications/Docker.app");

    DiskScanner scanner(
        smallOptions(), [](const std::string&) {}, [](DiskCategory, std::vector<CleanItem>) {}, system);
    scanner.applicationFolders = {tmp / "Applications"};
    const DiskScanner::WalkResult result = scanner.walkHome();

    ASSERT_EQ(result.artifacts.size(), 1u);
    EXPECT_GE(result.artifacts.front().size, 60 * MB);
    ASSERT_EQ(result.installers.size(), 1u);
    const CleanItem& item = result.installers.front();
    EXPECT_EQ(item.createdBy, "Downloaded from desktop.example.com.");
    EXPECT_EQ(item.lossIfDeleted, "Nothing \u2014 Docker.app is already in Applications. Only the installer goes.");
    EXPECT_EQ(item.lastOpened, TimePoint(std::chrono::seconds(1'772'323'200)));
    EXPECT_TRUE(item.modified.has_value());
}

TEST_F(HomeWalk, ClassifiesFilesByAllocatedSizeAndExtension) {
    // Minimums: large 3 MB, archive 1 MB, duplicate 0.5 MB.
    file("Downloads/setup.dmg", 1'200'000);    // installer, not large
    file("Downloads/huge.dmg", 4 * MB);        // installer even above the large minimum
    file("Movies/film.mov", 4 * MB);           // large file
    file("Movies/clip.mov", 800'000);          // duplicate candidate only
    file("Downloads/small.zip", 800'000);      // below the archive minimum: candidate only
    file("Downloads/tiny.zip", 100'000);       // below every minimum
    file("Downloads/ARCHIVE.ZIP", 1'200'000);  // extension compared in lower case

    DiskScanner scanner = makeScanner();
    const DiskScanner::WalkResult result = scanner.walkHome();

    EXPECT_THAT(relative(result.installers),
                ElementsAre("Downloads/ARCHIVE.ZIP", "Downloads/huge.dmg", "Downloads/setup.dmg"));
    EXPECT_THAT(relative(result.large), ElementsAre("Movies/film.mov"));
    EXPECT_THAT(grouped(result.sizeGroups),
                ElementsAre("Downloads/ARCHIVE.ZIP", "Downloads/huge.dmg", "Downloads/setup.dmg", "Downloads/small.zip",
                            "Movies/clip.mov", "Movies/film.mov"));
    for (const CleanItem& item : result.installers) {
        EXPECT_EQ(item.category, DiskCategory::installers);
        EXPECT_GE(item.size, 1'200'000);  // allocated bytes
        EXPECT_TRUE(item.modified.has_value());
    }
    EXPECT_EQ(result.large.front().category, DiskCategory::large);
    EXPECT_EQ(result.large.front().kind, "Video");
}

TEST_F(HomeWalk, SizeGroupsAreKeyedByLogicalSizeWhileMinimumsUseAllocatedSize) {
    // 600,001 bytes of content allocate 602,112 bytes (4 KiB blocks).
    tmp.writeFile("home/a.bin", std::string(600'001, 'a'));
    tmp.writeFile("home/b/a.bin", std::string(600'001, 'a'));
    // 499,000 bytes of content allocate 499,712: still below the 500,000 minimum.
    tmp.writeFile("home/c.bin", std::string(499'000, 'c'));
    // A sparse file: large logically, nothing allocated.
    {
        const std::string sparse = tmp.writeFile("home/sparse.img", "");
        std::filesystem::resize_file(sparse, 50 * MB);
    }

    DiskScanner scanner = makeScanner();
    const DiskScanner::WalkResult result = scanner.walkHome();

    ASSERT_EQ(result.sizeGroups.size(), 1u);
    EXPECT_EQ(result.sizeGroups.begin()->first, 600'001);
    EXPECT_THAT(pathsOf(result.sizeGroups.begin()->second), UnorderedElementsAre(home + "/a.bin", home + "/b/a.bin"));
    EXPECT_THAT(result.large, IsEmpty());
}

TEST_F(HomeWalk, CountsAFileWithTwoHardLinksOnce) {
    const std::string first = file("Movies/film.mov", 4 * MB);
    tmp.makeFolder("home/Backup");
    ASSERT_EQ(::link(first.c_str(), (home + "/Backup/film.mov").c_str()), 0);

    DiskScanner scanner = makeScanner();
    const DiskScanner::WalkResult result = scanner.walkHome();

    EXPECT_EQ(result.large.size(), 1u);
    ASSERT_EQ(result.sizeGroups.size(), 1u);
    EXPECT_EQ(result.sizeGroups.begin()->second.size(), 1u);
}

TEST_F(HomeWalk, NeverFollowsSymbolicLinks) {
    const std::string outside = tmp.allocateFile("outside/big.mov", 4 * MB);
    tmp.makeFolder("home/links");
    ASSERT_EQ(::symlink(outside.c_str(), (home + "/links/big.mov").c_str()), 0);
    ASSERT_EQ(::symlink((tmp / "outside").c_str(), (home + "/links/folder").c_str()), 0);

    DiskScanner scanner = makeScanner();
    const DiskScanner::WalkResult result = scanner.walkHome();

    EXPECT_THAT(result.large, IsEmpty());
    EXPECT_THAT(result.sizeGroups, IsEmpty());
}

TEST_F(HomeWalk, ReportsProgressEveryTwoThousandEntries) {
    // 9 folders of 499 files: 4,500 entries.
    for (int d = 0; d < 9; ++d) {
        const std::string folder = tmp.makeFolder("home/d" + std::to_string(d));
        for (int f = 0; f < 499; ++f) {
            const std::string path = folder + "/f" + std::to_string(f);
            const int fd = ::creat(path.c_str(), 0644);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
    }
    DiskScanner scanner = makeScanner();
    scanner.walkHome();

    ASSERT_EQ(progress.size(), 2u);
    for (const std::string& text : progress) EXPECT_THAT(text, ::testing::MatchesRegex("Scanning ~/d[0-8]"));
}

TEST_F(HomeWalk, StopsAtTheFirstEntryAfterCancellation) {
    for (int i = 0; i < 10; ++i) file(std::string("f").append(std::to_string(i)).append(".mov"), 4 * MB);
    // The single-threaded walk polls once per entry.
    DiskScanner::Options oneThread = smallOptions();
    oneThread.threads = 1;
    {
        DiskScanner scanner = makeScanner(oneThread);
        int polls = 0;
        scanner.isCancelled = [&polls] { return ++polls > 0; };
        const DiskScanner::WalkResult result = scanner.walkHome();
        EXPECT_EQ(polls, 1);
        EXPECT_TRUE(result.large.empty() && result.installers.empty() && result.artifacts.empty() &&
                    result.sizeGroups.empty());
    }
    {
        DiskScanner scanner = makeScanner(oneThread);
        int polls = 0;
        scanner.isCancelled = [&polls] { return ++polls > 3; };
        const DiskScanner::WalkResult result = scanner.walkHome();
        EXPECT_EQ(polls, 4);
        EXPECT_EQ(result.large.size(), 3u);
        EXPECT_EQ(result.sizeGroups.size(), 1u);
        EXPECT_EQ(result.sizeGroups.begin()->second.size(), 3u);
    }
    // With workers, a walk cancelled before it starts enters nothing.
    DiskScanner::Options workers = smallOptions();
    workers.threads = 8;
    DiskScanner scanner = makeScanner(workers);
    scanner.isCancelled = [] { return true; };
    const DiskScanner::WalkResult result = scanner.walkHome();
    EXPECT_TRUE(result.large.empty() && result.sizeGroups.empty());
}

TEST_F(HomeWalk, ClearedCallbacksCountAsAbsent) {
    file("shop/node_modules/blob.bin", 4 * MB);
    tmp.writeFile("home/shop/package.json", "{}");
    file("film.mov", 4 * MB);
    DiskScanner scanner = makeScanner();
    scanner.isCancelled = nullptr;
    scanner.progress = nullptr;
    scanner.sizeOf = nullptr;
    const DiskScanner::WalkResult result = scanner.walkHome();
    EXPECT_EQ(result.large.size(), 1u);
}

TEST_F(HomeWalk, EmptyAndSparseFilesAreNotDuplicateCandidates) {
    // Both allocate more than the minimum: an empty file preallocated beyond
    // its end, and a file of 300 MB holding 1 MB. A plain file beside them is
    // a candidate.
    const std::string empty = tmp.writeFile("home/empty.bin", "");
    const int fd = ::open(empty.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, 1 * MB), 0);
    ::close(fd);
    const std::string sparse = file("sparse.img", 1 * MB);
    ASSERT_EQ(::truncate(sparse.c_str(), 300 * MB), 0);
    file("plain.bin", 1 * MB);

    DiskScanner scanner = makeScanner();
    EXPECT_THAT(grouped(scanner.walkHome().sizeGroups), ElementsAre("plain.bin"));
}

TEST_F(HomeWalk, ArtifactFoldersAndDuplicatesDeeperThanPathMaxAreFound) {
    // 110 levels of 40-byte names: paths of about 4,500 bytes.
    const int deepest = tmp.makeDeepFolder("home/deep", 110, std::string(40, 'p'));
    auto writeAt = [deepest](const char* name, const std::string& content, std::int64_t allocate = 0) {
        const int fd = ::openat(deepest, name, O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        if (allocate > 0) {
            ASSERT_EQ(::posix_fallocate(fd, 0, allocate), 0);
        }
        ::close(fd);
    };
    ASSERT_EQ(::mkdirat(deepest, "node_modules", 0755), 0);
    writeAt("package.json", "{}");
    writeAt("node_modules/blob.bin", "", 51 * MB);
    const std::string content(700'000, 'd');
    writeAt("a.bin", content);
    writeAt("b.bin", content);
    ::close(deepest);

    DiskScanner scanner(
        smallOptions(), [](const std::string&) {}, [](DiskCategory, std::vector<CleanItem>) {},
        platform::SystemContext::forHome(home));
    scanner.applicationFolders = {tmp / "Applications"};
    const DiskScanner::WalkResult result = scanner.walkHome();
    ASSERT_EQ(result.artifacts.size(), 1u);
    EXPECT_GT(result.artifacts[0].id.size(), std::size_t{PATH_MAX});
    EXPECT_GE(result.artifacts[0].size, 51 * MB);
    const std::vector<CleanItem> duplicates = scanner.findDuplicates(result.sizeGroups);
    ASSERT_EQ(duplicates.size(), 1u);
    EXPECT_GT(duplicates[0].id.size(), std::size_t{PATH_MAX});
}

// A home folder in memory holding one chain of folders `levels` deep, each
// named with `nameBytes` bytes, and `siblings` more folders beside each link
// of the chain, each holding an empty file. Duplicates, a large file, an
// archive and a Node project lie at a few depths; the chain's bottom holds a
// second Node project.
class DeepChain : public ::testing::Test {
protected:
    void build(int levels, int nameBytes, int siblings) {
        home = memory->makeFolder("home");
        int fd = ::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const std::string link(static_cast<std::size_t>(nameBytes), 'n');
        const std::string copy(600'000, 'd');
        for (int level = 0; level <= levels; ++level) {
            for (int s = 0; s < siblings; ++s) {
                std::string sibling(static_cast<std::size_t>(nameBytes), 's');
                sibling.replace(0, std::to_string(s).size(), std::to_string(s));
                ASSERT_EQ(::mkdirat(fd, sibling.c_str(), 0755), 0);
                writeAt(fd, sibling + "/empty", "");
                folderNameBytes += sibling.size();
            }
            if (level == levels / 3 || level == levels / 2) writeAt(fd, "copy.bin", copy);
            if (level == levels / 2) writeAt(fd, "film.mov", "", 4 * MB);
            if (level == 2 * levels / 3) writeAt(fd, "setup.dmg", "", 2 * MB);
            if (level == levels / 4 || level == levels) {
                writeAt(fd, "package.json", "{}");
                ASSERT_EQ(::mkdirat(fd, "node_modules", 0755), 0);
                writeAt(fd, "node_modules/blob.bin", "", 1 * MB);
            }
            if (level == levels) break;
            ASSERT_EQ(::mkdirat(fd, link.c_str(), 0755), 0);
            folderNameBytes += link.size();
            const int next = ::openat(fd, link.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            ASSERT_GE(next, 0);
            fd = next;
        }
        ::close(fd);
    }

    static void writeAt(int dirFd, const std::string& name, const std::string& content, std::int64_t allocate = 0) {
        const int fd = ::openat(dirFd, name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        if (allocate > 0) {
            ASSERT_EQ(::posix_fallocate(fd, 0, allocate), 0);
        }
        ::close(fd);
    }

    DiskScanner::WalkResult walk(std::size_t threads, const DiskScanner::IsCancelled& cancelled = {}) {
        DiskScanner::Options options{3 * MB, 1 * MB, MB / 2};
        options.threads = threads;
        progress.clear();
        DiskScanner scanner(
            options, [this](const std::string& text) { progress.push_back(text); },
            [](DiskCategory, std::vector<CleanItem>) {}, platform::SystemContext::forHome(home));
        scanner.applicationFolders = {memory->path() + "/Applications"};
        scanner.sizeOf = [](const std::string&) { return 60 * MB; };
        if (cancelled) scanner.isCancelled = cancelled;
        return scanner.walkHome();
    }

    // Everything the walk found, in its order, named below the home folder.
    std::vector<std::string> findings(const DiskScanner::WalkResult& result) const {
        std::vector<std::string> lines;
        auto add = [&](const char* kind, const std::string& path, std::int64_t size) {
            lines.push_back(std::string(kind) + " " + std::to_string(size) + " " + path.substr(home.size()));
        };
        for (const CleanItem& item : result.artifacts) add("artifact", item.id, item.size);
        for (const CleanItem& item : result.installers) add("installer", item.id, item.size);
        for (const CleanItem& item : result.large) add("large", item.id, item.size);
        for (const auto& [size, group] : result.sizeGroups)
            for (const DiskScanner::Candidate& candidate : group) add("candidate", candidate.path, size);
        return lines;
    }

    static std::size_t openDescriptors() {
        std::size_t count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
        return count;
    }

    std::unique_ptr<TempFolder> memory = tempFolderInMemory();
    std::string home;
    std::size_t folderNameBytes = 0;  // the names of every folder below the home folder
    std::vector<std::string> progress;
};

// A folder handed to another worker is named by its own name below a folder
// already named, never by a copy of its whole path: a chain thousands of
// levels deep costs the workers what it costs one (each name kept once at
// most) and is found exactly as one worker finds it. The chain alone, which
// is not handed on level by level (each handing waits for a worker to
// wake), and the chain with folders beside every link, which the workers
// share out.
TEST_F(DeepChain, AHandedFolderKeepsItsOwnNameNotItsPath) {
    struct Case {
        int levels, nameBytes, siblings;
    };
    for (const Case c : {Case{2'000, 255, 0}, Case{300, 200, 6}}) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels, " + std::to_string(c.siblings) + " siblings");
        memory = tempFolderInMemory();
        folderNameBytes = 0;
        build(c.levels, c.nameBytes, c.siblings);

        const DiskScanner::WalkResult alone = walk(1);
        const DiskScanner::WalkResult shared = walk(8);
        EXPECT_EQ(alone.handedOn.folders, 0u);
        EXPECT_EQ(alone.handedOn.pathBytes, 0u);
        EXPECT_LE(shared.handedOn.pathBytes, folderNameBytes);
        EXPECT_LE(shared.handedOn.mostWaiting, 8u);
        if (c.siblings > 0) {
            EXPECT_GT(shared.handedOn.folders, 0u);
        } else {
            EXPECT_LE(shared.handedOn.folders * 10, static_cast<std::size_t>(c.levels));
            // What the workers report is named in full, from the home folder:
            // the folders scanned and the two measured.
            const std::string link = "/" + std::string(static_cast<std::size_t>(c.nameBytes), 'n');
            int scanning = 0, measuring = 0;
            for (std::string_view text : progress) {
                SCOPED_TRACE(text.substr(0, 20));
                if (text.starts_with("Measuring ~") && text.ends_with("/node_modules")) {
                    text.remove_prefix(std::string_view("Measuring ~").size());
                    text.remove_suffix(std::string_view("/node_modules").size());
                    ++measuring;
                } else {
                    ASSERT_TRUE(text.starts_with("Scanning ~"));
                    text.remove_prefix(std::string_view("Scanning ~").size());
                    ++scanning;
                }
                while (text.starts_with(link)) text.remove_prefix(link.size());
                EXPECT_TRUE(text.empty());
            }
            EXPECT_EQ(measuring, 2);
            EXPECT_GE(scanning, 1);
        }

        const std::vector<std::string> found = findings(alone);
        EXPECT_EQ(findings(shared), found);
        // Two artifacts, the installer, the large file, and four candidates:
        // the two copies, the installer and the large file.
        EXPECT_EQ(found.size(), 8u);
    }
}

// Stopped at any moment, a walk of a deep chain by several workers ends with
// part of what the whole walk finds and every descriptor it opened closed.
TEST_F(DeepChain, AWalkStoppedMidwayClosesEverythingItOpened) {
    build(1'500, 255, 2);
    const std::vector<std::string> all = findings(walk(8));
    const std::size_t before = openDescriptors();
    for (const int polls : {1, 2, 4, 8, 16}) {
        SCOPED_TRACE(std::to_string(polls) + " polls");
        int asked = 0;
        const std::vector<std::string> part = findings(walk(8, [&asked, polls] { return ++asked > polls; }));
        for (const std::string& line : part) EXPECT_NE(std::find(all.begin(), all.end(), line), all.end()) << line;
        EXPECT_EQ(openDescriptors(), before);
    }
}

TEST_F(HomeWalk, AHomeThatCannotBeReadGivesEmptyResults) {
    DiskScanner scanner(
        smallOptions(), [](const std::string&) {}, [](DiskCategory, std::vector<CleanItem>) {},
        platform::SystemContext::forHome(tmp / "missing"));
    const DiskScanner::WalkResult result = scanner.walkHome();
    EXPECT_TRUE(result.large.empty() && result.installers.empty() && result.artifacts.empty() &&
                result.sizeGroups.empty());
}

}  // namespace

namespace {

// The path of an open folder, as the kernel names it now.
std::string pathOfFd(int fd) {
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

void moveFolder(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) ADD_FAILURE() << "rename " << from << ": " << std::strerror(errno);
}

// Switches the library's messages of info level on while it lives.
struct InfoMessagesOn {
    InfoMessagesOn() { QLoggingCategory::setFilterRules(QStringLiteral("harrowfen.*.info=true")); }
    ~InfoMessagesOn() { QLoggingCategory::setFilterRules(QString()); }
};

bool anyContains(const std::vector<QString>& texts, const char* part) {
    return std::any_of(texts.begin(), texts.end(), [part](const QString& text) { return text.contains(part); });
}

// Twenty project folders p/w/s00 … p/w/s19, each with a large file at the
// bottom of a chain c1/…/c10: deeper than the walk holds descriptors for.
constexpr int kWideSiblings = 20;
constexpr std::size_t kDepthOfC10 = 13;  // home/p/w/sNN/c1/…/c10

std::vector<std::string> makeWideHome(HomeWalk& test) {
    std::vector<std::string> files;
    for (int s = 0; s < kWideSiblings; ++s) {
        std::string folder = std::string("p/w/s") + (s < 10 ? "0" : "") + std::to_string(s);
        for (int level = 1; level <= 10; ++level) folder += "/c" + std::to_string(level);
        files.push_back(folder + "/film.mov");
        test.file(files.back(), 3 * MB + 4096);
    }
    return files;
}

TEST_F(HomeWalk, AFolderMovedOutAboveTheOpenLevelsLosesNoneOfItsSiblingsInAScanWithOneWorker) {
    // While the walk is at the bottom of the first project's chain, a folder
    // of that chain is moved out of the home folder.
    const std::vector<std::string> files = makeWideHome(*this);
    const std::string outside = tmp.makeFolder("outside");
    std::string moved;
    const platform::FolderEnteredHook hook([&](int fd, std::size_t depth) {
        const std::string path = pathOfFd(fd);
        if (!moved.empty() || depth != kDepthOfC10 || !path.ends_with("/c10")) return;
        moved = path.substr(0, path.find("/c1/"));
        moveFolder(moved + "/c1/c2", outside + "/c2");
    });
    DiskScanner::Options oneWorker = smallOptions();
    oneWorker.threads = 1;
    DiskScanner scanner = makeScanner(oneWorker);
    const DiskScanner::WalkResult result = scanner.walkHome();
    ASSERT_FALSE(moved.empty());
    // The moved project's file is listed where it was when the walk met it.
    EXPECT_EQ(relative(result.large).size(), std::size_t{kWideSiblings});
    for (const std::string& file : files) {
        if (!(home + "/" + file).starts_with(moved + "/")) {
            EXPECT_THAT(relative(result.large), ::testing::Contains(file));
        }
    }
}

TEST_F(HomeWalk, AWalkCutShortIsLoggedAndGoesOnWithWhatCanBeFoundAgain) {
    // The folder that holds the projects is swapped for a same-named one
    // while the part of the chain the walk is in moves out: the projects left
    // are lost, the rest of the home folder is not.
    makeWideHome(*this);
    file("top.mov", 3 * MB + 4096);
    const std::string outside = tmp.makeFolder("outside");
    bool swapped = false;
    const platform::FolderEnteredHook hook([&](int fd, std::size_t depth) {
        const std::string path = pathOfFd(fd);
        if (swapped || depth != kDepthOfC10 || !path.ends_with("/c10")) return;
        swapped = true;
        const std::string project = path.substr(home.size() + 1, path.find("/c1/") - home.size() - 1);
        moveFolder(home + "/p/w", home + "/p/w-aside");
        ::mkdir((home + "/p/w").c_str(), 0755);
        moveFolder(home + "/p/w-aside/" + project.substr(4) + "/c1/c2/c3/c4", outside + "/c4");
    });
    DiskScanner::Options oneWorker = smallOptions();
    oneWorker.threads = 1;
    DiskScanner scanner = makeScanner(oneWorker);
    const InfoMessagesOn info;
    const harrowfen::testing::LogCapture log;
    const DiskScanner::WalkResult result = scanner.walkHome();
    ASSERT_TRUE(swapped);
    EXPECT_THAT(relative(result.large), ::testing::Contains("top.mov"));
    const std::vector<QString> said = log.of("harrowfen.disk", QtInfoMsg);
    EXPECT_EQ(said.size(), 1u);
    EXPECT_TRUE(anyContains(said, "cut short")) << (said.empty() ? QString() : said.front()).toStdString();
}

TEST_F(HomeWalk, AnArtifactFolderChangedWhileMeasuredIsListedWholeOrLeftOutAndLogged) {
    // Two packages in node_modules/.staging, 26 MB at the bottom of each
    // one's chain: only the two together reach the floor. While the measure
    // is at the bottom of the first, a folder of it is moved.
    struct Case {
        const char* what;
        // `staging` is node_modules/.staging, `package` the one the measure is in.
        std::function<void(const std::string& staging, const std::string& package)> change;
        bool listed;
    };
    const std::string outside = tmp.makeFolder("outside");
    const Case cases[] = {
        {"a folder moved to another place in node_modules, as package managers do",
         [](const std::string&, const std::string& package) { moveFolder(package + "/c1", package + "-done"); }, true},
        {"the folder above replaced by a same-named one while the folder below moved out",
         [&outside](const std::string& staging, const std::string& package) {
             moveFolder(staging, staging + "-aside");
             ::mkdir(staging.c_str(), 0755);
             moveFolder(staging + "-aside/" + package.substr(package.rfind('/') + 1) + "/c1/c2", outside + "/c2");
         },
         false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(home + "/shop");
        std::filesystem::remove_all(outside + "/c2");
        tmp.writeFile("home/shop/package.json", "{}");
        for (const char* package : {"x", "y"})
            file(std::string("shop/node_modules/.staging/") + package + "/c1/c2/c3/c4/c5/c6/c7/c8/c9/c10/blob",
                 26 * MB);
        const std::string staging = home + "/shop/node_modules/.staging";
        bool changed = false;
        const platform::FolderEnteredHook hook([&](int fd, std::size_t) {
            const std::string path = pathOfFd(fd);
            if (changed || !path.starts_with(staging + "/") || !path.ends_with("/c10")) return;
            changed = true;
            c.change(staging, path.substr(0, path.find("/c1/")));
        });
        DiskScanner::Options oneWorker = smallOptions();
        oneWorker.threads = 1;
        DiskScanner scanner(
            oneWorker, [](const std::string&) {}, [](DiskCategory, std::vector<CleanItem>) {}, system);
        scanner.applicationFolders = {tmp / "Applications"};
        const InfoMessagesOn info;
        const harrowfen::testing::LogCapture log;
        const DiskScanner::WalkResult result = scanner.walkHome();
        ASSERT_TRUE(changed) << c.what;
        if (c.listed) {
            EXPECT_EQ(result.artifacts.size(), 1u) << c.what;
            if (!result.artifacts.empty()) {
                EXPECT_EQ(result.artifacts[0].size, FileInfo::allocatedSize(home + "/shop/node_modules")) << c.what;
            }
        } else {
            EXPECT_THAT(result.artifacts, IsEmpty()) << c.what;
            const std::vector<QString> said = log.of("harrowfen.disk", QtInfoMsg);
            EXPECT_TRUE(anyContains(said, "cut short") && anyContains(said, "shop/node_modules")) << c.what;
        }
    }
}

}  // namespace
