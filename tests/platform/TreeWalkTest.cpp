#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/TreeWalk.h"
#include "support/DescriptorLimit.h"
#include "support/TempFolder.h"
#include "support/ThrowawayUser.h"

using namespace harrowfen::platform;
using harrowfen::testing::DescriptorLimit;
using harrowfen::testing::openDescriptors;
using harrowfen::testing::ScopedEnv;
using harrowfen::testing::TempFolder;
using harrowfen::testing::tempFolderInMemory;
using harrowfen::testing::ThrowawayUser;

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

namespace {

// Twenty sibling folders w/s00 … w/s19, each holding a chain c1/c2/…/c11 with
// three files beside every chain folder and at its bottom: the walk is more
// than kWalkOpenFolderLimit levels deep in each of them. `root` is relative
// to `tmp`. Returns every entry, relative to the root.
constexpr int kSiblings = 20;
constexpr int kChain = 11;
constexpr int kChainBottomEntries = kChain + 3;  // depth of the entries in c11

std::set<std::string> makeWideTree(const TempFolder& tmp, const std::string& root = "root") {
    std::set<std::string> all{"w"};
    for (int s = 0; s < kSiblings; ++s) {
        std::string folder = std::string("w/s") + (s < 10 ? "0" : "") + std::to_string(s);
        all.insert(folder);
        for (int level = 1; level <= kChain + 1; ++level) {
            for (const char* file : {"g0", "g1", "g2"}) {
                tmp.writeFile(root + "/" + folder + "/" + file, "x");
                all.insert(folder + "/" + file);
            }
            if (level > kChain) break;
            folder += "/c" + std::to_string(level);
            all.insert(folder);
        }
    }
    return all;
}

// A walk of the wide tree during which `change` changes it once, at the first
// entry at the bottom of a chain.
struct ChangedWalk {
    WalkResult result = WalkResult::rootUnreadable;
    std::map<std::string, int> offered;   // relative path -> times offered
    std::set<std::string> offeredBefore;  // offered when the tree was changed
    std::string sibling;                  // "w/sNN", the one whose chain the walk was in
};

template <class Change>
ChangedWalk walkChanging(const std::string& root, Change&& change, bool stopAfterTheChange = false) {
    ChangedWalk walk;
    bool changed = false;
    walk.result = walkTree(root, [&](const WalkEntry& entry) {
        if (changed && stopAfterTheChange) return WalkStep::stop;
        const std::string relative = entry.path().substr(root.size() + 1);
        ++walk.offered[relative];
        if (!changed && entry.depth() == kChainBottomEntries) {
            changed = true;
            walk.sibling = relative.substr(0, 5);
            for (const auto& [path, times] : walk.offered) walk.offeredBefore.insert(path);
            change(walk.sibling);
        }
        return WalkStep::descend;
    });
    return walk;
}

// Empty when the walk offered every entry of `all` once, except what was left
// in the folders `lost` (relative to the sibling folder) when the tree was
// changed, and said it was cut short exactly when something was left there.
std::string verdict(const ChangedWalk& walk, const std::set<std::string>& all, const std::vector<std::string>& lost) {
    std::set<std::string> missing;
    for (const std::string& path : all) {
        const std::string parent = path.substr(0, path.rfind('/'));
        for (const std::string& folder : lost)
            if (parent == walk.sibling + "/" + folder && !walk.offeredBefore.contains(path)) missing.insert(path);
    }
    std::string problems;
    for (const std::string& path : all) {
        const auto it = walk.offered.find(path);
        const int times = it == walk.offered.end() ? 0 : it->second;
        if (times != (missing.contains(path) ? 0 : 1))
            problems += " " + path + " offered " + std::to_string(times) + " times;";
    }
    for (const auto& [path, times] : walk.offered)
        if (!all.contains(path)) problems += " " + path + " offered, never in the tree;";
    const WalkResult expected = missing.empty() ? WalkResult::completed : WalkResult::cutShort;
    if (walk.result != expected)
        problems += " result " + std::to_string(int(walk.result)) + ", expected " + std::to_string(int(expected));
    return problems;
}

void rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) ADD_FAILURE() << "rename " << from << " " << std::strerror(errno);
}

}  // namespace

TEST(TreeWalk, AFolderMovedOrReplacedAboveTheOpenLevelsLosesOnlyWhatWasLeftInIt) {
    // The walk is at the bottom of one chain, its levels c1 to c4 and above
    // without a descriptor, when the tree changes. ".." leads back through
    // what moved; a level the folder below was moved out of is found again
    // from the root, name by name, each checked to be the same folder.
    struct Case {
        const char* what;
        // Changes the tree at `sibling` (absolute); `outside` is a folder
        // outside the tree.
        std::function<void(const std::string& root, const std::string& sibling, const std::string& outside)> change;
        std::vector<std::string> lost;  // relative to the sibling
        std::vector<std::string> neverOffered;
    };
    const Case cases[] = {
        {"a folder above moved out of the tree",
         [](const std::string&, const std::string& sibling, const std::string& outside) {
             rename(sibling + "/c1/c2", outside + "/c2");
         },
         {},
         {}},
        // Into a folder whose names were read ahead: not met a second time.
        {"a folder above moved elsewhere inside the tree",
         [](const std::string& root, const std::string& sibling, const std::string&) {
             rename(sibling + "/c1/c2", root + "/w/moved");
         },
         {},
         {}},
        {"the root itself moved",
         [](const std::string& root, const std::string&, const std::string&) { rename(root, root + "-moved"); },
         {},
         {}},
        {"the folder below moved out and a folder above replaced by a same-named one",
         [](const std::string&, const std::string& sibling, const std::string& outside) {
             rename(sibling + "/c1/c2/c3/c4", outside + "/c4");
             rename(sibling + "/c1/c2", outside + "/c2");
             ::mkdir((sibling + "/c1/c2").c_str(), 0755);
             ::close(::creat((sibling + "/c1/c2/impostor").c_str(), 0644));
         },
         {"c1/c2", "c1/c2/c3"},
         {"c1/c2/impostor"}},
        {"the folder below moved out and a folder above replaced by a link to where it went",
         [](const std::string&, const std::string& sibling, const std::string& outside) {
             rename(sibling + "/c1/c2/c3/c4", outside + "/c4");
             rename(sibling + "/c1/c2", outside + "/c2");
             ::symlink((outside + "/c2").c_str(), (sibling + "/c1/c2").c_str());
         },
         {"c1/c2", "c1/c2/c3"},
         {}},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<TempFolder> tmp = tempFolderInMemory();
        const std::string root = *tmp / "root";
        const std::set<std::string> all = makeWideTree(*tmp);
        const std::string outside = tmp->makeFolder("outside");
        const ChangedWalk walk =
            walkChanging(root, [&](const std::string& sibling) { c.change(root, root + "/" + sibling, outside); });
        EXPECT_EQ(verdict(walk, all, c.lost), "") << c.what;
        for (const std::string& path : c.neverOffered)
            EXPECT_FALSE(walk.offered.contains(walk.sibling + "/" + path)) << c.what;
    }
}

TEST(TreeWalk, AFolderMadeUnreadableByItsOwnerAboveTheOpenLevelsLosesOnlyWhatWasLeftInIt) {
    ThrowawayUser user("hf_walk_");
    if (!user.active()) GTEST_SKIP() << user.error();
    const ScopedEnv tmpdir("TMPDIR", "/tmp");  // where the user may go
    TempFolder tmp;
    const std::string root = tmp / "root";
    const std::set<std::string> all = makeWideTree(tmp);
    user.own(tmp.path());
    const std::optional<std::string> result = user.run([&] {
        const ChangedWalk walk = walkChanging(
            root, [&](const std::string& sibling) { ::chmod((root + "/" + sibling + "/c1/c2/c3").c_str(), 0); });
        return verdict(walk, all, {"c1/c2/c3"});
    });
    EXPECT_EQ(result, "");
}

TEST(TreeWalk, RunningOutOfDescriptorsWhileClimbingBackCutsTheWalkShort) {
    // From the moment a folder above is moved out, the process can open no
    // descriptor at all: the walk cannot find the folders above again, and
    // says it was cut short. The next walk meets everything.
    const std::unique_ptr<TempFolder> tmp = tempFolderInMemory();
    const std::string root = *tmp / "root";
    const std::set<std::string> all = makeWideTree(*tmp);
    const std::string outside = tmp->makeFolder("outside");
    const int before = openDescriptors();
    // Every number below `ceiling` is taken, so the walk's descriptors lie
    // above it; a limit of `ceiling` then leaves no number to open one at,
    // whatever the walk closes.
    std::vector<int> taken;
    for (int i = 0; i < 16; ++i) taken.push_back(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    const int ceiling = *std::max_element(taken.begin(), taken.end()) + 1;
    std::optional<DescriptorLimit> limit;
    const ChangedWalk walk = walkChanging(root, [&](const std::string& sibling) {
        rename(root + "/" + sibling + "/c1/c2", outside + "/c2");
        limit.emplace(static_cast<rlim_t>(ceiling));
    });
    ASSERT_TRUE(limit && limit->active());
    limit.reset();
    for (const int fd : taken) ::close(fd);
    EXPECT_EQ(walk.result, WalkResult::cutShort);
    EXPECT_LT(walk.offered.size(), all.size());
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(walkChanging(root, [](const std::string&) {}).result, WalkResult::completed);
}

TEST(TreeWalk, AStopRightAfterTheTreeChangedIsAStop) {
    const std::unique_ptr<TempFolder> tmp = tempFolderInMemory();
    const std::string root = *tmp / "root";
    makeWideTree(*tmp);
    const std::string outside = tmp->makeFolder("outside");
    const ChangedWalk walk = walkChanging(
        root, [&](const std::string& sibling) { rename(root + "/" + sibling + "/c1/c2", outside + "/c2"); }, true);
    EXPECT_EQ(walk.result, WalkResult::stopped);
}
