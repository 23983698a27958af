#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/TreeWalk.h"
#include "support/DescriptorLimit.h"
#include "support/TempFolder.h"

using namespace harrowfen::platform;
using harrowfen::testing::DescriptorLimit;
using harrowfen::testing::openDescriptors;
using harrowfen::testing::TempFolder;

namespace {

// path relative to the root -> depth, for every entry offered.
std::map<std::string, int> walkAll(const std::string& root) {
    std::map<std::string, int> seen;
    walkTree(root, [&](const WalkEntry& entry) {
        seen[entry.path().substr(root.size() + 1)] = entry.depth();
        return WalkStep::descend;
    });
    return seen;
}

}  // namespace

TEST(TreeWalk, OffersEveryEntryOnceWithDepthAndNeverFollowsLinks) {
    TempFolder tmp;
    TempFolder elsewhere;
    elsewhere.writeFile("outside/secret", "x");
    tmp.writeFile("a/b/c/deep", "1");
    tmp.writeFile("a/.hidden", "2");
    tmp.writeFile("top", "3");
    tmp.makeFolder("empty");
    ::symlink((elsewhere / "outside").c_str(), (tmp / "a/link").c_str());

    const std::map<std::string, int> expected = {{"a", 1},         {"a/b", 2},    {"a/b/c", 3}, {"a/b/c/deep", 4},
                                                 {"a/.hidden", 2}, {"a/link", 2}, {"top", 1},   {"empty", 1}};
    EXPECT_EQ(walkAll(tmp.path()), expected);
}

TEST(TreeWalk, ParentsComeBeforeChildrenAndTypesAreReported) {
    TempFolder tmp;
    tmp.writeFile("d/f", "x");
    ::symlink("d", (tmp / "l").c_str());
    std::vector<std::string> order;
    std::map<std::string, FileType> types;
    walkTree(tmp.path(), [&](const WalkEntry& entry) {
        order.push_back(std::string(entry.name()));
        types[std::string(entry.name())] = entry.type();
        EXPECT_EQ(entry.parentPath(), entry.depth() == 1 ? tmp.path() : tmp / "d");
        return WalkStep::descend;
    });
    auto at = [&](const std::string& n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    EXPECT_LT(at("d"), at("f"));
    EXPECT_EQ(types["d"], FileType::directory);
    EXPECT_EQ(types["f"], FileType::regular);
    EXPECT_EQ(types["l"], FileType::symlink);
}

TEST(TreeWalk, SkipLeavesAFolderUnenteredAndStopEndsTheWalk) {
    TempFolder tmp;
    tmp.writeFile("skipme/inner", "x");
    tmp.writeFile("keep/inner", "x");
    std::vector<std::string> seen;
    auto result = walkTree(tmp.path(), [&](const WalkEntry& entry) {
        seen.push_back(entry.path());
        return entry.name() == "skipme" ? WalkStep::skip : WalkStep::descend;
    });
    EXPECT_EQ(result, WalkResult::completed);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), tmp / "skipme/inner"), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), tmp / "keep/inner"), 1);

    int visits = 0;
    result = walkTree(tmp.path(), [&](const WalkEntry&) {
        ++visits;
        return WalkStep::stop;
    });
    EXPECT_EQ(result, WalkResult::stopped);
    EXPECT_EQ(visits, 1);
}

TEST(TreeWalk, AFolderThatVanishesBeforeItIsEnteredIsSkippedAndTheWalkGoesOn) {
    TempFolder tmp;
    tmp.writeFile("gone/inner", "x");
    tmp.writeFile("stays/inner", "x");
    int staysInner = 0;
    auto result = walkTree(tmp.path(), [&](const WalkEntry& entry) {
        if (entry.name() == "gone") std::filesystem::remove_all(entry.path());
        if (entry.path() == tmp / "stays/inner") ++staysInner;
        return WalkStep::descend;
    });
    EXPECT_EQ(result, WalkResult::completed);
    EXPECT_EQ(staysInner, 1);
}

TEST(TreeWalk, StatIsLazyAndDescribesTheLinkItself) {
    TempFolder tmp;
    tmp.allocateFile("big", 1 << 20);
    ::symlink((tmp / "big").c_str(), (tmp / "link").c_str());
    std::map<std::string, FileStat> stats;
    walkTree(tmp.path(), [&](const WalkEntry& entry) {
        const FileStat* info = entry.stat();
        EXPECT_NE(info, nullptr);
        if (info) stats[std::string(entry.name())] = *info;
        return WalkStep::descend;
    });
    EXPECT_EQ(stats["big"].type, FileType::regular);
    EXPECT_GE(stats["big"].allocatedSize, 1 << 20);
    EXPECT_EQ(stats["link"].type, FileType::symlink);
    EXPECT_LT(stats["link"].allocatedSize, 1 << 20);
}

TEST(TreeWalk, RootThatIsMissingAFileOrALinkIsUnreadable) {
    TempFolder tmp;
    tmp.writeFile("file", "x");
    tmp.makeFolder("dir");
    ::symlink((tmp / "dir").c_str(), (tmp / "link").c_str());
    auto never = [](const WalkEntry&) {
        ADD_FAILURE() << "no entry expected";
        return WalkStep::descend;
    };
    EXPECT_EQ(walkTree(tmp / "missing", never), WalkResult::rootUnreadable);
    EXPECT_EQ(walkTree(tmp / "file", never), WalkResult::rootUnreadable);
    EXPECT_EQ(walkTree(tmp / "link", never), WalkResult::rootUnreadable);
    EXPECT_EQ(walkTree("", never), WalkResult::rootUnreadable);
    EXPECT_EQ(walkTree(tmp / "dir", never), WalkResult::completed);
}

TEST(TreeWalk, RootWithTrailingSlashGivesCleanPaths) {
    TempFolder tmp;
    tmp.writeFile("d/f", "x");
    std::vector<std::string> paths;
    walkTree(tmp.path() + "/", [&](const WalkEntry& entry) {
        paths.push_back(entry.path());
        return WalkStep::descend;
    });
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{tmp / "d", tmp / "d/f"}));
}

TEST(TreeWalk, DeepTreesAreWalkedWholeWithBoundedDescriptorsWhateverThePathLength) {
    // 300 levels of 40-byte names (paths of 12,000 bytes, three times
    // PATH_MAX), a file beside each folder: many levels give their descriptor
    // up on the way down and read their file after the walk climbs back.
    TempFolder tmp;
    constexpr int kLevels = 300;
    ::close(tmp.makeDeepFolder("root", kLevels, std::string(40, 'd'), "f"));
    const int before = openDescriptors();

    struct Row {
        const char* limit;
        rlim_t softLimit;  // open descriptors allowed
    };
    const Row rows[] = {
        {"the usual limit", static_cast<rlim_t>(before + 64)},
        // Fewer than the walk's own bound: the walk runs into EMFILE and frees
        // ancestors' descriptors instead of skipping folders.
        {"a limit below the walk's bound", static_cast<rlim_t>(before + 4)},
    };
    for (const Row& row : rows) {
        int files = 0, folders = 0, deepest = 0, mostOpen = 0;
        std::size_t longest = 0;
        WalkResult result;
        {
            DescriptorLimit limit(row.softLimit);
            EXPECT_TRUE(limit.active()) << row.limit;
            result = walkTree(tmp / "root", [&](const WalkEntry& entry) {
                (entry.type() == FileType::directory ? folders : files) += 1;
                deepest = std::max(deepest, entry.depth());
                longest = std::max(longest, entry.path().size());
                mostOpen = std::max(mostOpen, openDescriptors());
                return WalkStep::descend;
            });
        }
        EXPECT_EQ(result, WalkResult::completed) << row.limit;
        EXPECT_EQ(files, kLevels) << row.limit;
        EXPECT_EQ(folders, kLevels) << row.limit;
        EXPECT_EQ(deepest, kLevels) << row.limit;
        EXPECT_GT(longest, std::size_t{PATH_MAX}) << row.limit;
        EXPECT_LE(mostOpen - before, static_cast<int>(kWalkOpenFolderLimit) + 1) << row.limit;
    }
}
