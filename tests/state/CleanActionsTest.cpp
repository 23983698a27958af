/*
 * Tests performCleanActions against real files in temporary home folders. Items are built as
 * trash, empty-Trash or simulator actions, and their locations are recorded with
 * recordListedLocations. The clean then runs either into the home's Trash or permanently. Each
 * test checks the CleanOutcome's removed ids, failure messages, byte counts and Trash reports
 * against what remains on disk. Several tests alter files between listing and cleaning, or during
 * the clean through the CleanTools seams and the CleanGuards hooks, and expect the altered item to
 * be left alone with a message. Tests that need a bind mount or a throwaway user skip themselves
 * when these can't be set up.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "model/Util.h"
#include "platform/AllocatedSize.h"
#include "platform/PathText.h"
#include "platform/Trash.h"
#include "platform/TreeWalk.h"
#include "state/CleanActions.h"
#include "state/CleanMessage.h"
#include "support/BindMount.h"
#include "support/GoModuleCache.h"
#include "support/ParamName.h"
#include "support/ReadFile.h"
#include "support/Tampering.h"
#include "support/TempFolder.h"
#include "support/ThrowawayUser.h"

using namespace harrowfen;
using harrowfen::testing::BindMount;
using harrowfen::testing::overwriteKeepingTimes;
using harrowfen::testing::overwriteStart;
using harrowfen::testing::paramName;
using harrowfen::testing::readFile;
using harrowfen::testing::swapForLinkUntil;
using harrowfen::testing::TempFolder;
using harrowfen::testing::tempFolderInMemory;
using harrowfen::testing::ThrowawayUser;
using harrowfen::testing::writeGoModuleCache;
namespace fs = std::filesystem;

namespace {

// A home folder with its own Trash, both in temp folders.
struct CleanActionsFixture : ::testing::Test {
    // Each test gets a fresh home, and the tools are derived from it, so the data home and its
    // Trash lie inside that temp folder.
    TempFolder home;
    CleanTools tools = CleanTools::of(platform::SystemContext::forHome(home.path()));

    // The Trash location under the home that the assertions read from.
    std::string trash() const { return home / ".local/share/Trash"; }

    // The id, url and trash action all carry the path. The given size is what the outcome counts
    // in bytes, whatever the file really holds.
    CleanItem pathItem(const std::string& path, std::int64_t size = 0) const {
        CleanItem item;
        item.id = path;
        item.name = fs::path(path).filename().string();
        item.url = path;
        item.size = size;
        item.action = CleanAction::trash(path);
        return item;
    }
    // Locations are recorded just before cleaning, so nothing changes in between unless a test
    // records and cleans separately.
    CleanOutcome clean(const std::vector<CleanItem>& items, bool permanently) {
        ListedLocations listed;
        recordListedLocations(items, listed);
        return performCleanActions(items, permanently, tools, listed);
    }
};

// An item with only a name and an action; its id equals the name.
CleanItem actionItem(const std::string& name, CleanAction action) {
    CleanItem item;
    item.id = name;
    item.name = name;
    item.action = std::move(action);
    return item;
}

// Built once and reused. Its id "trash" is what removedIds reports, and its size stays 0 unless a
// copy sets one.
const CleanItem kEmptyTrash = [] {
    CleanItem item = actionItem("Trash", CleanAction::emptyTrash());
    item.id = "trash";
    return item;
}();

}  // namespace

TEST_F(CleanActionsFixture, MovesFilesAndFoldersToTheTrashAndCountsTheirSizes) {
    const std::string file = home.writeFile("Downloads/a.dmg", "image");
    home.writeFile("p/node_modules/x/index.js", "x");
    const std::string folder = home / "p/node_modules";

    // The bytes counted are the items' stated sizes, 4096 + 8192 = 12,288, not the few bytes
    // actually written.
    const CleanOutcome outcome = clean({pathItem(file, 4096), pathItem(folder, 8192)}, false);

    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(outcome.removedIds, (std::vector<std::string>{file, folder}));
    EXPECT_EQ(outcome.removedPaths, (std::vector<std::string>{file, folder}));
    EXPECT_EQ(outcome.bytesSentToTrash, 4096 + 8192);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(readFile(trash() + "/files/a.dmg"), "image");
    EXPECT_EQ(readFile(trash() + "/files/node_modules/x/index.js"), "x");
    // The info record stores the original path percent-encoded.
    EXPECT_NE(readFile(trash() + "/info/node_modules.trashinfo").find("Path=" + platform::percentEncodePath(folder)),
              std::string::npos);
}

TEST_F(CleanActionsFixture, DeletesATreeAtOnceWithoutFollowingLinks) {
    TempFolder outside;
    const std::string kept = outside.writeFile("keep.txt", "keep");
    home.writeFile("p/build/deep/er/file.o", "o");
    // One link points to an outside folder and another to an outside file. Deleting must remove
    // the links themselves, never their targets.
    fs::create_symlink(outside.path(), home / "p/build/link-out");
    fs::create_symlink(kept, home / "p/build/deep/file-link");

    const CleanOutcome outcome = clean({pathItem(home / "p/build", 4096)}, true);

    EXPECT_TRUE(outcome.failures.empty());
    EXPECT_EQ(outcome.removedIds.size(), 1u);
    // A permanent delete sends nothing to the Trash, so no bytes are counted and no Trash folder
    // is created.
    EXPECT_EQ(outcome.bytesSentToTrash, 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(home / "p/build")));
    EXPECT_FALSE(fs::exists(trash()));
    EXPECT_EQ(readFile(kept), "keep");
}

TEST_F(CleanActionsFixture, AFailedItemGetsItsMessageAndTheNextItemGoesAhead) {
    const std::string file = home.writeFile("b.zip", "zip");
    // The first item is missing and the third lies outside the home. The middle one is still
    // removed, and failures come in item order, each prefixed by the file name.
    const CleanOutcome outcome = clean({pathItem(home / "gone.iso"), pathItem(file), pathItem("/etc/hostname")}, false);
    EXPECT_EQ(outcome.removedIds, std::vector<std::string>{file});
    EXPECT_EQ(outcome.failures, (std::vector<std::string>{"gone.iso: No such file or directory",
                                                          "hostname: not inside the home folder \u2014 left alone"}));
    EXPECT_TRUE(fs::exists("/etc/hostname"));
}

TEST_F(CleanActionsFixture, EmptyTrashCountsAsRemovedWhenItSaysNothingStayed) {
    ASSERT_TRUE(platform::moveToTrash(home.writeFile("old.txt", "old"), tools.dataHome).ok);
    ASSERT_TRUE(platform::moveToTrash(home.writeFile("stuck.txt", "stuck"), tools.dataHome).ok);
    // The emptying's own account is taken: this one reports nothing that stayed.
    tools.seams.emptyTrash = [](const std::string& at) {
        const std::string files = platform::trashFolder(at) + "/files";
        fs::remove(files + "/old.txt");
        // The seam deletes only old.txt, yet it reports success with nothing left over. The
        // outcome follows that report: the item counts as removed while stuck.txt stays on disk.
        return platform::EmptyTrashResult{true, {}};
    };
    CleanOutcome outcome = clean({kEmptyTrash}, false);
    EXPECT_EQ(outcome.removedIds, std::vector<std::string>{"trash"});
    EXPECT_TRUE(outcome.failures.empty());
    // Move to Trash was chosen, yet the Trash's contents are gone for good.
    EXPECT_EQ(outcome.deletedForGood, std::vector<std::string>{"everything in the Trash (Zero KB)"});
    EXPECT_TRUE(fs::exists(trash() + "/files/stuck.txt"));

    // Without the seam, the real emptying runs and clears files/.
    tools.seams.emptyTrash = nullptr;
    outcome = clean({kEmptyTrash}, false);
    EXPECT_EQ(outcome.removedIds, std::vector<std::string>{"trash"});
    EXPECT_TRUE(fs::is_empty(trash() + "/files"));
}

TEST_F(CleanActionsFixture, AnUnlistableTrashFailsWithTheAccessMessage) {
    // files/ is a plain file: nothing can be listed.
    home.writeFile(".local/share/Trash/files", "not a folder");
    const CleanOutcome outcome = clean({kEmptyTrash}, false);
    EXPECT_TRUE(outcome.removedIds.empty());
    // The system's reason is appended in parentheses after the fixed text.
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"Trash: the Trash folder can't be read (Not a directory)"});
    EXPECT_TRUE(outcome.deletedForGood.empty());
}

TEST(CleaningOrder, EmptyTrashGoesFirstAndTheRestKeepTheirOrder) {
    const std::vector<CleanItem> items = {actionItem("a", CleanAction::trash("/h/a")), kEmptyTrash,
                                          actionItem("b", CleanAction::simctlDeleteRuntime("r")),
                                          actionItem("c", CleanAction::trash("/h/c"))};
    std::vector<std::string> order;
    for (const CleanItem& item : cleaningOrder(items)) order.push_back(item.id);
    // The emptyTrash item moves to the front, and the others keep their relative order.
    EXPECT_EQ(order, (std::vector<std::string>{"trash", "a", "b", "c"}));
}

TEST_F(CleanActionsFixture, SimulatorToolOutcomesAndIdsCheckedBeforeItRuns) {
    const std::string udid = "0A1B2C3D-4E5F-6789-ABCD-EF0123456789";
    const std::string log = home / "calls";
    int toolsMade = 0;
    // Each call writes a shell script standing in for the simulator tool. The script appends its
    // arguments to the log and then runs the body, so the log shows exactly what the clean passed.
    const auto tool = [&](const std::string& body) {
        const std::string path = home.writeFile("xcrun-" + std::to_string(++toolsMade),
                                                "#!/bin/sh\necho \"$@\" >> '" + log + "'\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    };
    struct Case {
        const char* what;
        std::string toolPath;
        CleanAction action;
        bool removed;
        // An empty string means the tool was never run.
        std::string calls;  // what the tool was called with
        // The tool's time limit: ample, so that a slow machine is no failure,
        // except where the limit is what is tested.
        double seconds = 30;
    };
    const CleanAction device = CleanAction::simctlDeleteDevice(udid);
    const CleanAction runtime = CleanAction::simctlDeleteRuntime("com.apple.CoreSimulator.SimRuntime.iOS-18-2");
    // "booted", "--help", "-all" and an empty id are rejected before any call, as their empty logs
    // show. A missing tool fails without a log. A tool running past its 2 second limit is called
    // but still fails.
    const std::vector<Case> cases = {
        {"device, exit 0", tool("exit 0"), device, true, "simctl delete " + udid + "\n"},
        {"device, exit 1", tool("exit 1"), device, false, "simctl delete " + udid + "\n"},
        {"device, no tool", home / "missing-tool", device, false, ""},
        {"device, past the limit", tool("exec sleep 30"), device, false, "simctl delete " + udid + "\n", 2},
        {"device id like a keyword", tool("exit 0"), CleanAction::simctlDeleteDevice("booted"), false, ""},
        {"device id like an option", tool("exit 0"), CleanAction::simctlDeleteDevice("--help"), false, ""},
        {"runtime, exit 0", tool("exit 0"), runtime, true,
         "simctl runtime delete com.apple.CoreSimulator.SimRuntime.iOS-18-2\n"},
        {"runtime, exit 3", tool("exit 3"), runtime, false,
         "simctl runtime delete com.apple.CoreSimulator.SimRuntime.iOS-18-2\n"},
        {"runtime id like an option", tool("exit 0"), CleanAction::simctlDeleteRuntime("-all"), false, ""},
        {"runtime id empty", tool("exit 0"), CleanAction::simctlDeleteRuntime(""), false, ""},
    };
    for (const Case& c : cases) {
        fs::remove(log);
        // Both limits come from the case; only the timeout case lowers them.
        tools.seams.deviceDeleteSeconds = c.seconds;
        tools.seams.runtimeDeleteSeconds = c.seconds;
        tools.simulatorTool = c.toolPath;
        const CleanItem item = actionItem("iPhone 16", c.action);
        // No locations are recorded for these items, and the exit 0 cases are still expected to
        // count as removed.
        const CleanOutcome outcome = performCleanActions({item}, false, tools, {});
        EXPECT_EQ(outcome.removedIds.size(), c.removed ? 1u : 0u) << c.what;
        EXPECT_EQ(readFile(log), c.calls) << c.what;
        if (!c.removed) {
            const bool isDevice = c.action.kind == CleanAction::Kind::simctlDeleteDevice;
            // Device and runtime failures each have one fixed message, whatever the cause.
            EXPECT_EQ(outcome.failures, std::vector<std::string>{isDevice ? "iPhone 16: simctl failed"
                                                                          : "iPhone 16: simctl runtime delete failed "
                                                                            "(may need admin rights)"})
                << c.what;
        }
    }
}

TEST_F(CleanActionsFixture, AFolderSwappedForAnOutsideLinkWhileACleanRunsLeadsNowhere) {
    // Another program swaps the projects' folder for a link to an outside
    // folder of the same shape, back and forth, while the clean runs: what
    // was checked is what is removed, and nothing outside is touched.
    TempFolder outside;
    // Many projects keep the two runs busy long enough for the swapper to swap repeatedly during
    // them.
    constexpr int kProjects = 1500;
    std::vector<CleanItem> items;
    for (int i = 0; i < kProjects; ++i) {
        const std::string project = "p" + std::to_string(i) + "/node_modules";
        home.writeFile("w/" + project + "/x.js", "x");
        outside.writeFile(project + "/keep.js", "keep");
        items.push_back(pathItem(home / ("w/" + project)));
    }
    ListedLocations listed;
    // Locations are recorded once, before the swapper starts, so the real home folders are the
    // ones checked.
    recordListedLocations(items, listed);
    std::atomic<bool> done = false;
    std::thread swapper([&] { swapForLinkUntil(home / "w", outside.path(), done); });
    // Half is deleted permanently and half moved to the Trash, so both paths run while the
    // swapping goes on.
    const std::vector<CleanItem> first(items.begin(), items.begin() + kProjects / 2);
    const std::vector<CleanItem> second(items.begin() + kProjects / 2, items.end());
    CleanOutcome outcomes[2] = {performCleanActions(first, true, tools, listed),
                                performCleanActions(second, false, tools, listed)};
    // The swapper is stopped and joined before anything is inspected.
    done = true;
    swapper.join();

    int outsideGone = 0;
    for (int i = 0; i < kProjects; ++i)
        outsideGone += !fs::exists(outside / ("p" + std::to_string(i) + "/node_modules/keep.js"));
    EXPECT_EQ(outsideGone, 0);
    // Nothing from the outside folder may appear among what reached the Trash.
    for (const auto& entry : fs::directory_iterator(trash() + "/files"))
        EXPECT_FALSE(fs::exists(entry.path() / "keep.js")) << entry.path();
    for (const CleanOutcome& outcome : outcomes) {
        // Each item in a half either went or failed with one of the two accepted endings; none is
        // silently skipped.
        EXPECT_EQ(outcome.removedIds.size() + outcome.failures.size(), std::size_t{kProjects / 2});
        for (const std::string& failure : outcome.failures)
            EXPECT_TRUE(failure.ends_with("left alone") || failure.ends_with("No such file or directory")) << failure;
    }
}

TEST_F(CleanActionsFixture, ADuplicateGoesOnlyWhileItsKeptCopyHoldsTheSameBytes) {
    const std::string content(70'000, 'd');
    struct Case {
        const char* what;
        std::function<void(const std::string& kept, const std::string& copy)> change;  // after listing
        bool removed;
    };
    const std::vector<Case> cases = {
        {"kept copy unchanged", [](auto&, auto&) {}, true},
        {"kept copy overwritten with zeros, same length",
         [&](const std::string& kept, auto&) {
             std::ofstream(kept, std::ios::in | std::ios::out | std::ios::binary) << std::string(content.size(), '\0');
         },
         false},
        {"kept copy truncated", [](const std::string& kept, auto&) { fs::resize_file(kept, 3); }, false},
        {"kept copy rewritten with its dates put back",
         [](const std::string& kept, auto&) { ASSERT_TRUE(overwriteKeepingTimes(kept, "D")); }, false},
        {"kept copy replaced by another file of the same bytes",
         [&](const std::string& kept, auto&) {
             fs::remove(kept);
             std::ofstream(kept, std::ios::binary) << content;
         },
         false},
        {"kept copy replaced by a link to the copy",
         [](const std::string& kept, const std::string& copy) {
             fs::remove(kept);
             fs::create_symlink(copy, kept);
         },
         false},
        {"kept copy gone", [](const std::string& kept, auto&) { fs::remove(kept); }, false},
    };
    // Each case works in its own folder, so an earlier case leaves nothing for a later one.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const std::string folder = "set" + std::to_string(i);
        const std::string kept = home.writeFile(folder + "/kept.bin", content);
        const std::string copy = home.writeFile(folder + "/copy.bin", content);
        CleanItem item = pathItem(copy);
        item.keeperPath = kept;
        ListedLocations listed;
        recordListedLocations({item}, listed);
        // Recording the duplicate also records its keeper path, so the kept copy's state at
        // listing time is the reference.
        ASSERT_TRUE(listed.contains(kept));
        c.change(kept, copy);

        CleanGuards guards;
        // The guards tie the item to its kept copy. Only the unchanged case may remove the
        // duplicate; every change, even with the dates put back or the same bytes in a new file,
        // refuses it.
        guards.keptCopyOf = {{item.id, kept}};
        const CleanOutcome outcome = performCleanActions({item}, true, tools, listed, guards);
        EXPECT_EQ(outcome.removedIds.size(), c.removed ? 1u : 0u) << c.what;
        if (!c.removed) {
            EXPECT_EQ(outcome.failures,
                      std::vector<std::string>{"Kept copy.bin \u2014 it would have been the last copy"})
                << c.what;
            // A refused duplicate keeps all its bytes.
            EXPECT_EQ(readFile(copy), content) << c.what;
        }
    }
}

namespace {

// Another program writes into a copy while the clean compares the two: the
// comparison pauses after its first stretch, the writer changes bytes that
// were read already, and the comparison goes on to find the rest equal.
struct WriteDuringComparison {
    const char* what;
    std::function<void(const std::string& kept, const std::string& copy)> write;
    bool removed;
};

void PrintTo(const WriteDuringComparison& c, std::ostream* out) { *out << c.what; }

// 4096 bytes that fall inside the first 1 MiB stretch, which the comparison has already read when
// the write happens.
const std::string kOtherBytes(4096, 'w');

const WriteDuringComparison kWritesDuringComparison[] = {
    {"nothing written", [](auto&, auto&) {}, true},
    {"4 KiB of other bytes at the start of the kept copy",
     [](const std::string& kept, auto&) { ASSERT_TRUE(overwriteStart(kept, kOtherBytes)); }, false},
    {"the same with the kept copy's dates put back",
     [](const std::string& kept, auto&) { ASSERT_TRUE(overwriteKeepingTimes(kept, kOtherBytes)); }, false},
    {"4 KiB of other bytes at the start of the duplicate",
     [](auto&, const std::string& copy) { ASSERT_TRUE(overwriteStart(copy, kOtherBytes)); }, false},
    {"the kept copy replaced by another file of the same bytes",
     [](const std::string& kept, auto&) {
         // A new file with identical bytes is renamed over the kept copy, so only the file's
         // identity changes.
         const std::string other = kept + ".new";
         fs::copy_file(kept, other);
         fs::rename(other, kept);
     },
     false},
};

// Each write case is paired with a bool: true deletes permanently, false moves to the Trash.
class CleanWhileComparing : public CleanActionsFixture,
                            public ::testing::WithParamInterface<std::tuple<WriteDuringComparison, bool>> {};

}  // namespace

TEST_P(CleanWhileComparing, ADuplicateStaysWhenEitherCopyChangesWhileTheyAreCompared) {
    const auto& [c, permanently] = GetParam();
    // Three stretches of the comparison's reads.
    const std::string content(3 << 20, 'd');
    const std::string kept = home.writeFile("a/kept.bin", content);
    const std::string copy = home.writeFile("b/copy.bin", content);
    CleanItem item = pathItem(copy, static_cast<std::int64_t>(content.size()));
    item.keeperPath = kept;
    ListedLocations listed;
    recordListedLocations({item}, listed);
    std::vector<std::int64_t> pauses;
    // The seam receives the bytes compared so far. The write runs only at its first call, after
    // the first stretch, and every call is recorded.
    tools.seams.comparingBytes = [&](std::int64_t compared) {
        if (pauses.empty()) c.write(kept, copy);
        pauses.push_back(compared);
    };

    CleanGuards guards;
    guards.keptCopyOf = {{item.id, kept}};
    const CleanOutcome outcome = performCleanActions({item}, permanently, tools, listed, guards);
    ASSERT_FALSE(pauses.empty());
    // The first pause comes after 1 << 20 = 1,048,576 bytes.
    EXPECT_EQ(pauses.front(), std::int64_t{1} << 20);
    if (c.removed) {
        EXPECT_EQ(outcome.removedIds, std::vector<std::string>{item.id});
        EXPECT_FALSE(fs::exists(copy));
        return;
    }
    EXPECT_TRUE(outcome.removedIds.empty());
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"Kept copy.bin \u2014 it would have been the last copy"});
    EXPECT_TRUE(fs::exists(copy));
    // A refused item sends nothing to the Trash.
    EXPECT_EQ(outcome.bytesSentToTrash, 0);
}

INSTANTIATE_TEST_SUITE_P(Each, CleanWhileComparing,
                         ::testing::Combine(::testing::ValuesIn(kWritesDuringComparison), ::testing::Bool()),
                         [](const auto& info) {
                             // Each name joins the case label with the mode, for example the
                             // "nothing written" case in its to-Trash variant.
                             return paramName(std::get<0>(info.param).what) +
                                    (std::get<1>(info.param) ? "_deleted" : "_toTrash");
                         });

TEST_F(CleanActionsFixture, AStoppedCleanLeavesTheRestAndReportsProgressBetweenItems) {
    std::vector<CleanItem> items;
    for (const char* name : {"a.iso", "b.iso", "c.iso", "d.iso"}) items.push_back(pathItem(home.writeFile(name, "x")));
    std::vector<std::size_t> reports;
    CleanGuards guards;
    guards.progress = [&](std::size_t done) { reports.push_back(done); };
    // Two reports arrive, yet three items go, so stopped is consulted between items before
    // progress is reported. It first returns true after the third item, which leaves d.iso not
    // reached.
    guards.stopped = [&] { return reports.size() == 2; };
    ListedLocations listed;
    recordListedLocations(items, listed);
    const CleanOutcome outcome = performCleanActions(items, true, tools, listed, guards);
    EXPECT_EQ(outcome.removedIds, (std::vector<std::string>{items[0].id, items[1].id, items[2].id}));
    EXPECT_EQ(outcome.notReached, 1u);
    EXPECT_EQ(reports, (std::vector<std::size_t>{1, 2}));
    EXPECT_TRUE(fs::exists(home / "d.iso"));
}

TEST_F(CleanActionsFixture, AFolderHoldingAMountPointSaysWhy) {
    TempFolder outside;
    outside.writeFile("lib/keep.js", "keep");
    home.writeFile("p/node_modules/a.js", "a");
    home.makeFolder("p/node_modules/mnt");
    const BindMount mount(outside / "lib", home / "p/node_modules/mnt");
    if (!mount.active()) GTEST_SKIP() << "bind mounts are not permitted here: " << mount.error();
    const CleanItem item = pathItem(home / "p/node_modules");

    // Moving to the Trash leaves the whole folder in place when a mount lies inside it.
    CleanOutcome outcome = clean({item}, false);
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"node_modules: another file system is mounted inside it "
                                                         "\u2014 left alone"});
    EXPECT_EQ(readFile(home / "p/node_modules/a.js"), "a");
    // Deleting permanently removes everything except the mount; the file behind the mount
    // survives.
    outcome = clean({item}, true);
    EXPECT_EQ(outcome.failures, std::vector<std::string>{"node_modules: another file system is mounted inside it "
                                                         "\u2014 only the rest was deleted"});
    EXPECT_FALSE(fs::exists(home / "p/node_modules/a.js"));
    EXPECT_EQ(readFile(outside / "lib/keep.js"), "keep");
}

TEST_F(CleanActionsFixture, AMoveThatCannotReachTheTrashSaysWhy) {
    // Another file system: the home folder in memory, the Trash on the disk.
    const std::unique_ptr<TempFolder> memory = tempFolderInMemory();
    struct stat memoryFs {
    }, diskFs{};
    ASSERT_EQ(::stat(memory->path().c_str(), &memoryFs), 0);
    ASSERT_EQ(::stat(home.path().c_str(), &diskFs), 0);
    // This half runs only when the in-memory folder really is on another device; otherwise it is
    // skipped without a message.
    if (memoryFs.st_dev != diskFs.st_dev) {
        // Only the home moves, so the Trash derived from the tools stays on the disk home.
        CleanTools apart = tools;
        apart.home = memory->path();
        const CleanItem far = pathItem(memory->writeFile("far.bin", "far"));
        ListedLocations listed;
        recordListedLocations({far}, listed);
        const CleanOutcome outcome = performCleanActions({far}, false, apart, listed);
        EXPECT_EQ(outcome.failures, std::vector<std::string>{"far.bin: on another file system than the Trash "
                                                             "\u2014 use Delete Immediately"});
        EXPECT_EQ(readFile(memory->path() + "/far.bin"), "far");
    }

    // A Trash that is a link to a folder elsewhere is used neither way.
    TempFolder outside;
    outside.makeFolder("files");
    outside.makeFolder("info");
    const std::string kept = outside.writeFile("files/kept.txt", "kept");
    // The Trash is replaced by a link to an outside folder shaped like a Trash, with files/ and
    // info/.
    fs::remove_all(trash());
    home.makeFolder(".local/share");
    fs::create_symlink(outside.path(), trash());
    const CleanItem iso = pathItem(home.writeFile("a.iso", "a"));
    CleanOutcome outcome = clean({iso}, false);
    EXPECT_EQ(outcome.failures,
              std::vector<std::string>{"a.iso: the Trash folder is a symbolic link \u2014 left alone"});
    EXPECT_EQ(readFile(iso.id), "a");
    // Emptying also refuses the linked Trash, so the outside file survives.
    outcome = clean({kEmptyTrash}, false);
    EXPECT_EQ(outcome.failures,
              std::vector<std::string>{"Trash: the Trash folder is a symbolic link \u2014 left alone"});
    EXPECT_EQ(readFile(kept), "kept");
}

// Go makes the folders of its module cache read-only; root ignores that, so
// the clean runs as a throwaway user.
TEST_F(CleanActionsFixture, TheGoModuleCacheGoesAsAnOrdinaryUserAndTheTrashSaysWhatStayed) {
    ThrowawayUser user("hf_clean_");
    if (!user.active()) GTEST_SKIP() << user.error();
    // A folder that the throwaway user can reach, used as that user's home.
    const std::unique_ptr<TempFolder> reachable = user.reachableFolder();
    if (!reachable) GTEST_SKIP() << user.error();
    const TempFolder& own = *reachable;
    tools = CleanTools::of(platform::SystemContext::forHome(own.path()));
    const std::string mod = own / "go/pkg/mod";
    writeGoModuleCache(mod);
    // A second cache, which is moved to the Trash below and must go when the Trash is emptied.
    writeGoModuleCache(own / "other/go/pkg/mod");
    // A folder of root's in the Trash, which the user cannot empty.
    const std::string theirs = own.writeFile(".local/share/Trash/files/theirs/keep.txt", "root's");
    own.writeFile(".local/share/Trash/info/theirs.trashinfo", "[Trash Info]\nPath=/x/theirs\n");
    // The user is given the whole home, and then the two entries are handed back to root, so only
    // they resist deletion.
    user.own(own.path());
    ::lchown((own / ".local/share/Trash/files/theirs").c_str(), 0, 0);
    ::lchown(theirs.c_str(), 0, 0);

    const CleanItem cache = pathItem(mod, 4096);
    const CleanItem other = pathItem(own / "other/go/pkg/mod", 8192);
    CleanItem trashItem = kEmptyTrash;
    // A stated size of 180,000,000, from which the report of what went is derived.
    trashItem.size = 180'000'000;
    const std::optional<std::string> result = user.run([&] {
        std::string text;
        // Runs in order: the first cache is deleted permanently, the second is moved to the Trash,
        // and then the Trash is emptied.
        for (const auto& [item, permanently] : {std::pair{cache, true}, {other, false}, {trashItem, false}}) {
            const CleanOutcome outcome = clean({item}, permanently);
            text += std::to_string(outcome.removedIds.size()) + " removed";
            for (const std::string& failure : outcome.failures) text += "; " + failure;
            for (const std::string& label : outcome.deletedForGood) text += "; for good: " + label;
            if (const auto& inPart = outcome.trashEmptiedInPart)
                text += "; in part: " + Fmt::bytes(inPart->wentBytes) + " went; " + inPart->left;
            text += outcome.trashPartlyEmptied ? "; measure again\n" : "\n";
        }
        return text;
    });
    // What stayed is measured on disk after the run. The expected amount that went is 180,000,000
    // minus that figure.
    const std::int64_t stayed =
        platform::allocatedSizeAt(platform::kWorkingFolder, own / ".local/share/Trash/files/theirs");
    // The Trash went in part: neither removed nor failed.
    EXPECT_EQ(result, "1 removed\n1 removed\n0 removed; in part: " + Fmt::bytes(180'000'000 - stayed) +
                          " went; Trash: 1 item (" + Fmt::bytes(stayed) +
                          ") could not be deleted \u2014 theirs: Permission denied; measure again\n");
    EXPECT_FALSE(fs::exists(mod));
    EXPECT_FALSE(fs::exists(own / ".local/share/Trash/files/mod"));
    EXPECT_FALSE(fs::exists(own / ".local/share/Trash/info/mod.trashinfo"));
    EXPECT_EQ(readFile(theirs), "root's");
    EXPECT_TRUE(fs::exists(own / ".local/share/Trash/info/theirs.trashinfo"));
}

// Emptying the Trash as an ordinary user, where an entry stays because a
// folder inside cannot be read: the toast says what went and that the size
// of what stayed is not known, never "Zero KB" for what holds 12 KB.
TEST_F(CleanActionsFixture, ATrashEntryThatCannotBeReadIsToldAsOfUnknownSize) {
    ThrowawayUser user("hf_clean_");
    if (!user.active()) GTEST_SKIP() << user.error();
    const harrowfen::testing::ScopedEnv tmpdir("TMPDIR", "/tmp");
    struct Case {
        const char* about;
        bool rootsFolder;  // the folder inside is root's (0700), else the user's own (000)
    };
    // The sealed folder is unreadable in both cases: either it is root's with mode 0700, or it is
    // the user's own with mode 000.
    for (const Case& c : {Case{"a folder of root's inside", true}, Case{"the user's own folder of mode 000", false}}) {
        SCOPED_TRACE(c.about);
        // Each case gets a fresh home, with the tools rebuilt for it.
        TempFolder own;
        tools = CleanTools::of(platform::SystemContext::forHome(own.path()));
        own.writeFile(".local/share/Trash/files/old.txt", std::string(4096, 'o'));
        own.writeFile(".local/share/Trash/info/old.txt.trashinfo", "[Trash Info]\nPath=/x/old.txt\n");
        const std::string sealed = own / ".local/share/Trash/files/box/sealed";
        // 12,288 bytes inside the sealed folder, next to a 4096-byte file that can go.
        own.writeFile(".local/share/Trash/files/box/sealed/data.bin", std::string(12'288, 'x'));
        own.writeFile(".local/share/Trash/info/box.trashinfo", "[Trash Info]\nPath=/x/box\n");
        user.own(own.path());
        if (c.rootsFolder) {
            ::lchown(sealed.c_str(), 0, 0);
            ::lchown((sealed + "/data.bin").c_str(), 0, 0);
            ::chmod(sealed.c_str(), 0700);
        } else {
            ::chmod(sealed.c_str(), 0);
        }
        CleanItem trashItem = kEmptyTrash;
        // Reported as 20 KB in the message for complete success.
        trashItem.size = 20'480;
        const std::optional<std::string> toast = user.run([&] {
            const CleanOutcome outcome = clean({trashItem}, false);
            // As the store reports a clean that freed no measured space.
            CleanTally tally;
            tally.removed = outcome.removedIds.size();
            tally.messages = outcome.failures;
            tally.deletedForGood = outcome.deletedForGood;
            tally.trashEmptiedInPart = outcome.trashEmptiedInPart;
            return cleanResultMessage(tally);
        });
        ::chmod(sealed.c_str(), 0700);
        ASSERT_TRUE(toast);
        EXPECT_EQ(toast->find("Zero KB"), std::string::npos) << *toast;
        EXPECT_FALSE(fs::exists(own / ".local/share/Trash/files/old.txt"));
        // For the user's own folder, either outcome is accepted, and the branch follows what
        // actually happened on disk.
        if (!c.rootsFolder && !fs::exists(sealed)) {
            // The user's own folder may be opened and deleted after all.
            EXPECT_EQ(*toast, "Cleaned 1 item. Deleted for good: everything in the Trash (20 KB).");
            continue;
        }
        EXPECT_EQ(*toast,
                  "Cleaned 1 item. Deleted for good: part of the Trash.\nTrash: 1 item (size unknown) could not be "
                  "deleted \u2014 box: Permission denied");
        EXPECT_EQ(readFile(sealed + "/data.bin"), std::string(12'288, 'x'));
        EXPECT_TRUE(fs::exists(own / ".local/share/Trash/info/box.trashinfo"));
    }
}
