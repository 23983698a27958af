/*
 * Tests AppState::clean against a real temporary home folder whose Trash lies inside it. Each test
 * builds its store through CleanFixture::make, which points the home and data folders at that
 * folder, makes allocatedSize count its calls and answer 7 MB, and lets the test swap in a
 * HeldRunner or a clean seam. A HeldRunner keeps a clean's job until runNext, so a test can act
 * while cleaning() is still true. After a clean the tests check the toast text, the files on disk,
 * the lists and selection left in the store, and the order of the store's signals.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "model/Demo.h"
#include "platform/Trash.h"
#include "state/StateFakes.h"
#include "support/ReadFile.h"
#include "support/TempFolder.h"

using namespace harrowfen;
using namespace harrowfen::testing;
namespace fs = std::filesystem;

namespace {

using Cat = DiskCategory;

// A store over a real temporary home folder whose Trash lies inside it.
struct CleanFixture : ::testing::Test {
    TempFolder home;
    StateFixture fixture;
    // Counts every call to the allocatedSize fake below; its fixed 7 MB answer lets a test tell a
    // remeasured Trash item from the size it was listed with.
    std::atomic<int> allocatedSizeCalls = 0;
    std::unique_ptr<AppState> state;

    // adjust runs after the defaults are set, so a test can replace any of them, such as the
    // runner, the disk status or a clean seam.
    std::unique_ptr<AppState> make(std::function<void(AppState::Dependencies&)> adjust = {}) {
        AppState::Dependencies deps = fixture.dependencies();
        deps.system.home = home.path();
        deps.system.dataHome = home / ".local/share";
        deps.allocatedSize = [this](const std::string&) {
            ++allocatedSizeCalls;
            return std::int64_t{7'000'000};
        };
        if (adjust) adjust(deps);
        return std::make_unique<AppState>(std::move(deps));
    }
    std::string trash() const { return home / ".local/share/Trash"; }
    std::vector<CleanItem> selected() const {
        std::vector<CleanItem> items;
        for (const CleanItem* item : state->selectedItems()) items.push_back(*item);
        return items;
    }
    // ASSERT_TRUE inside a void helper only leaves the helper on failure; the calling test carries
    // on.
    void waitForClean() {
        ASSERT_TRUE(processEventsUntil([this] { return !state->cleaning(); }));
    }
};

// The item's id is the path itself, which later checks such as fs::exists(file.id) rely on.
CleanItem fileItem(const std::string& path, Cat category, std::int64_t size) {
    CleanItem made = item(path, category, size);
    made.name = fs::path(path).filename().string();
    return made;
}

// Every duplicate built here is in the same group "set", is 100 bytes and names the given path as
// the copy to keep.
CleanItem duplicateOf(const std::string& path, const std::string& keeper) {
    CleanItem made = fileItem(path, Cat::duplicates, 100);
    made.groupID = "set";
    made.keeperPath = keeper;
    return made;
}

}  // namespace

// Both an empty list and the real large items go through clean; each gets the demo toast, no clean
// starts and the lists stay as they were.
TEST_F(CleanFixture, DemoModeOnlySaysSo) {
    state = make([](AppState::Dependencies& deps) { deps.launch.demo = true; });
    const ItemsByCategory before = state->items();
    for (const std::vector<CleanItem>& items : {std::vector<CleanItem>{}, before.at(Cat::large)}) {
        // Cleared before each round, so the second check cannot pass on the first round's toast.
        state->setToast(std::nullopt);
        state->clean(items, true);
        EXPECT_EQ(state->toast(), "Demo mode \u2014 nothing was deleted.");
        EXPECT_FALSE(state->cleaning());
    }
    EXPECT_EQ(state->items(), before);
}

// The held runner keeps the first clean running, so the second call arrives while one is in
// progress.
TEST_F(CleanFixture, AnEmptyListOrACleanWhileOneRunsDoesNothing) {
    auto runner = std::make_shared<HeldRunner>();
    state = make([&](AppState::Dependencies& deps) { deps.runner = runner; });
    const std::string a = home.writeFile("a.iso", "a"), b = home.writeFile("b.iso", "b");
    state->setItems({{Cat::large, {fileItem(a, Cat::large, 1), fileItem(b, Cat::large, 1)}}});

    // An empty list queues no job and never sets cleaning.
    state->clean({}, false);
    EXPECT_TRUE(runner->jobs.empty());
    EXPECT_FALSE(state->cleaning());

    state->clean({state->items(Cat::large)[0]}, true);
    EXPECT_TRUE(state->cleaning());
    state->clean({state->items(Cat::large)[1]}, true);
    // Only the first clean's job was queued, and the ignored call set no toast.
    ASSERT_EQ(runner->jobs.size(), 1u);
    EXPECT_EQ(state->toast(), std::nullopt);

    runner->runNext();
    waitForClean();
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    EXPECT_EQ(state->toast(), "Cleaned 1 item.");
}

// Both copies name a kept file that does not exist, so cleaning the remaining copy would leave no
// copy at all.
TEST_F(CleanFixture, WhenEveryItemIsKeptBackOnlyTheNotesAreShown) {
    auto runner = std::make_shared<HeldRunner>();
    state = make([&](AppState::Dependencies& deps) { deps.runner = runner; });
    // The kept copy is gone; the listed copies are the last ones.
    const std::string one = home.writeFile("d/one.bin", "same"), two = home.writeFile("e/two.bin", "same");
    state->setItems({{Cat::duplicates, {duplicateOf(one, home / "gone.bin"), duplicateOf(two, home / "gone.bin")}}});

    // two is moved away just for this call, so one.bin looks like the last copy; the clean is
    // refused with only the note, no job and no cleaning state.
    fs::rename(two, home / "two.moved");
    state->clean({state->items(Cat::duplicates)[0]}, true);
    fs::rename(home / "two.moved", two);
    EXPECT_EQ(state->toast(), "Kept one.bin \u2014 it would have been the last copy");
    EXPECT_FALSE(state->cleaning());
    EXPECT_TRUE(runner->jobs.empty());

    // With another item beside it, the note is counted as failed.
    const std::string other = home.writeFile("other.iso", "x");
    // Three items: one.bin is kept back as the last copy and counted as failed, while two.bin and
    // other.iso are removed, giving "Cleaned 2 items" and "1 failed".
    state->clean({state->items(Cat::duplicates)[0], state->items(Cat::duplicates)[1], fileItem(other, Cat::large, 1)},
                 true);
    runner->runNext();
    waitForClean();
    EXPECT_EQ(state->toast(), "Cleaned 2 items.\n1 failed: Kept one.bin \u2014 it would have been the last copy");
    EXPECT_EQ(readFile(one), "same");
    EXPECT_FALSE(fs::exists(two));
}

// A nonexistent simulator tool makes the device's action fail with "simctl failed".
TEST_F(CleanFixture, MovingToTheTrashReconcilesReportsAndRebuildsTheTrashItem) {
    state = make([](AppState::Dependencies& deps) { deps.system.tools.simulatorTool = "/nonexistent/xcrun"; });
    const std::string iso = home.writeFile("Downloads/big.iso", "iso");
    home.writeFile("p/node_modules/left/index.js", "js");
    const std::string modules = home / "p/node_modules";
    CleanItem device = item("device", Cat::rebuildable, 5);
    device.name = "iPhone 16";
    // The device has no url, so it is handled through its action rather than as a file.
    device.url.reset();
    device.action = CleanAction::simctlDeleteDevice("0A1B2C3D-4E5F-6789-ABCD-EF0123456789");
    // inside lies within node_modules and is not selected, yet it leaves the lists once its folder
    // has moved.
    CleanItem inside = fileItem(modules + "/left/index.js", Cat::large, 1);
    state->setItems(
        {{Cat::rebuildable, {fileItem(modules, Cat::rebuildable, 2'000'000), device}},
         {Cat::large, {fileItem(iso, Cat::large, 500'000), fileItem(home / "gone.iso", Cat::large, 9), inside}}});
    state->setSelection({iso, modules, device.id, home / "gone.iso"});
    std::vector<std::string> order;
    // Each slot records a signal's name, skipping a repeat of the name just before it, so a burst
    // of one signal counts once.
    for (auto [signal, name] : {std::pair{&AppState::itemsChanged, "items"},
                                {&AppState::diskChanged, "disk"},
                                {&AppState::cleaningChanged, "cleaning"},
                                {&AppState::toastChanged, "toast"}})
        QObject::connect(state.get(), signal, state.get(), [&order, name = name] {
            if (order.empty() || order.back() != name) order.push_back(name);
        });

    // The clean bar hands over the selection in the set's own order; a fixed order here.
    std::vector<CleanItem> chosen = selected();
    std::sort(chosen.begin(), chosen.end(), [](const CleanItem& x, const CleanItem& y) { return x.id < y.id; });
    state->clean(chosen, false);
    waitForClean();
    // After the clean the Trash is measured, and the rebuilt Trash item is listed first among the
    // rebuildable items.
    ASSERT_TRUE(processEventsUntil([this] { return allocatedSizeCalls > 0; }));
    ASSERT_TRUE(processEventsUntil([this] { return state->items(Cat::rebuildable).front().id == "trash"; }));

    // 2.5 MB is the two moved items, 500,000 + 2,000,000 bytes; gone.iso and the device fail with
    // their own messages.
    EXPECT_EQ(state->toast(),
              "Cleaned 2 items. 2.5 MB is in the Trash \u2014 empty it to get the space back.\n2 failed: "
              "gone.iso: No such file or directory; iPhone 16: simctl failed");
    // Cleaning starts, the lists and disk change, cleaning ends, and only then does the toast
    // come.
    EXPECT_EQ((std::vector<std::string>(order.begin(), order.begin() + 4)),
              (std::vector<std::string>{"cleaning", "items", "disk", "cleaning"}));
    EXPECT_EQ(order[4], "toast");
    // What was removed, and what lay inside it, is gone from the lists; failures stay listed and selected.
    const auto ids = [](const std::vector<CleanItem>& list) {
        std::vector<std::string> out;
        for (const CleanItem& i : list) out.push_back(i.id);
        return out;
    };
    // The rebuilt Trash item comes first and carries the 7 MB that the allocatedSize fake reports.
    EXPECT_EQ(ids(state->items(Cat::rebuildable)), (std::vector<std::string>{"trash", "device"}));
    EXPECT_EQ(state->items(Cat::rebuildable).front().size, 7'000'000);
    EXPECT_EQ(ids(state->items(Cat::large)), std::vector<std::string>{home / "gone.iso"});
    // Only the two failures stay selected.
    EXPECT_EQ(state->selection(), (AppState::Selection{device.id, home / "gone.iso"}));
    EXPECT_EQ(readFile(trash() + "/files/big.iso"), "iso");
    EXPECT_EQ(readFile(trash() + "/files/node_modules/left/index.js"), "js");
    // One timer of 0.5 s is set at once; advancing 30 s fires the chain, each later delay double
    // the one before from 1.5 s on.
    EXPECT_EQ(fixture.time->onceDelays, (std::vector<double>{0.5}));
    fixture.time->advance(30);
    EXPECT_EQ(fixture.time->onceDelays, (std::vector<double>{0.5, 1.5, 3, 6, 12}));
}

// The fake disk gains 3 MB once the file is gone, and the toast reports that figure as freed.
TEST_F(CleanFixture, DeletingPermanentlyReportsTheSpaceFreedAndNoTrash) {
    const std::string iso = home.writeFile("big.iso", "iso");
    state = make([&](AppState::Dependencies& deps) {
        // The file's 3 MB come free once it is gone.
        deps.diskStatus = [iso] {
            const std::int64_t available = 500'000'000 + (fs::exists(iso) ? 0 : 3'000'000);
            return DiskStatus{1'000'000'000, available, available};
        };
    });
    state->setItems({{Cat::large, {fileItem(iso, Cat::large, 3'000'000)}}});
    state->clean(state->items(Cat::large), true);
    waitForClean();
    EXPECT_EQ(state->toast(), "Cleaned 1 item. Freed 3 MB.");
    EXPECT_FALSE(fs::exists(iso));
    // Deleting for good creates no Trash folder.
    EXPECT_FALSE(fs::exists(trash()));
    EXPECT_TRUE(state->items(Cat::large).empty());
    // Twenty turns give a queued Trash measurement time to run; none is expected.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(allocatedSizeCalls, 0);
}

// The Trash already holds old.txt; if the move of new.iso came first, emptying the Trash would
// delete it too.
TEST_F(CleanFixture, EmptyingTheTrashRunsBeforeMovesOfTheSameClean) {
    state = make();
    ASSERT_TRUE(platform::moveToTrash(home.writeFile("old.txt", "old"), home / ".local/share").ok);
    const std::string iso = home.writeFile("new.iso", "new");
    CleanItem trashItem = fileItem(trash(), Cat::rebuildable, 20'000'000);
    trashItem.id = "trash";
    trashItem.name = "Trash";
    trashItem.action = CleanAction::emptyTrash();
    state->setItems({{Cat::rebuildable, {trashItem}}, {Cat::large, {fileItem(iso, Cat::large, 1000)}}});
    // The caller's order puts the Trash last.
    state->clean({state->items(Cat::large)[0], trashItem}, false);
    waitForClean();
    // Move to Trash was chosen: the toast says what that choice could not keep.
    EXPECT_EQ(state->toast(),
              "Cleaned 2 items. 1 KB is in the Trash \u2014 empty it to get the space back. Deleted for good: "
              "everything in the Trash (20 MB).");
    EXPECT_FALSE(fs::exists(trash() + "/files/old.txt"));
    EXPECT_EQ(readFile(trash() + "/files/new.iso"), "new");
    EXPECT_TRUE(fs::exists(trash() + "/info/new.iso.trashinfo"));
}

// The seam reports 30 MB left, so the toast's 150 MB is the listed 180 MB minus those 30 MB.
TEST_F(CleanFixture, ATrashEmptiedInPartStaysListedWithWhatItStillHolds) {
    state = make([](AppState::Dependencies& deps) {
        // Two entries went, one of 30 MB stayed (a folder of another user, say).
        deps.cleanSeams.emptyTrash = [](const std::string&) {
            platform::EmptyTrashResult result{true, {}};
            result.deleted = 2;
            result.stayed = 1;
            result.stayedBytes = 30'000'000;
            result.firstStayed = "mod: Permission denied";
            return result;
        };
    });
    CleanItem trashItem = fileItem(trash(), Cat::rebuildable, 180'000'000);
    trashItem.id = "trash";
    trashItem.name = "Trash";
    trashItem.action = CleanAction::emptyTrash();
    state->setItems({{Cat::rebuildable, {trashItem}}});
    state->clean({trashItem}, false);
    waitForClean();
    EXPECT_EQ(state->toast(),
              "Cleaned 1 item. Deleted for good: part of the Trash (150 MB).\nTrash: 1 item (30 MB) could not be "
              "deleted \u2014 mod: Permission denied");
    // Measured again: the list shows what the Trash still holds.
    ASSERT_TRUE(processEventsUntil([this] { return allocatedSizeCalls > 0; }));
    ASSERT_TRUE(processEventsUntil([this] { return state->items(Cat::rebuildable).front().size == 7'000'000; }));
    EXPECT_EQ(state->items(Cat::rebuildable).size(), 1u);
    EXPECT_EQ(state->items(Cat::rebuildable).front().id, "trash");
}

// The Trash is emptied before the three files, and its seam presses Stop while it runs.
TEST_F(CleanFixture, ALongCleanShowsProgressAndStopsBetweenItems) {
    auto runner = std::make_shared<HeldRunner>();
    state = make([&](AppState::Dependencies& deps) {
        deps.runner = runner;
        // Emptying the Trash runs first; the user presses Stop meanwhile.
        deps.cleanSeams.emptyTrash = [this](const std::string&) {
            state->stopClean();
            return platform::EmptyTrashResult{true, {}};
        };
    });
    std::vector<CleanItem> files;
    for (const char* name : {"a.iso", "b.iso", "c.iso"})
        files.push_back(fileItem(home.writeFile(name, "x"), Cat::large, 1));
    CleanItem trashItem = fileItem(trash(), Cat::rebuildable, 20'000'000);
    trashItem.id = "trash";
    trashItem.action = CleanAction::emptyTrash();
    state->setItems({{Cat::large, files}, {Cat::rebuildable, {trashItem}}});
    std::vector<AppState::CleanProgress> seen;
    QObject::connect(state.get(), &AppState::cleanProgressChanged, state.get(),
                     [&] { seen.push_back(state->cleanProgress()); });

    std::vector<CleanItem> chosen = files;
    chosen.push_back(trashItem);
    state->clean(chosen, true);
    runner->runNext();
    waitForClean();
    // Only the Trash was cleaned; the three files were never touched because the stop came first.
    EXPECT_EQ(state->toast(),
              "Cleaned 1 item. Stopped \u2014 3 items left as they were. Deleted for good: everything in the Trash "
              "(20 MB).");
    for (const CleanItem& file : files) EXPECT_TRUE(fs::exists(file.id)) << file.id;
    EXPECT_EQ(state->items(Cat::large).size(), 3u);
    // One report of 0 of 4 when the clean starts, then {0, 0} when it ends.
    EXPECT_EQ(seen, (std::vector<AppState::CleanProgress>{{0, 4}, {0, 0}}));

    // The next clean starts afresh; a report waits until the main thread
    // takes it and then shows the latest count.
    seen.clear();
    // After the stop, a new clean of the same three files runs in full.
    state->clean(files, true);
    runner->runNext();
    waitForClean();
    EXPECT_EQ(state->toast(), "Cleaned 3 items.");
    // Between the start figure and the final {0, 0}, only one progress report arrives, and it
    // shows 2 of 3.
    EXPECT_EQ(seen, (std::vector<AppState::CleanProgress>{{0, 3}, {2, 3}, {0, 0}}));
}
