/*
 * Tests PathPrefixSet and the internal steps that keep AppState in step with the disk. Reconcile
 * takes removed ids and removed paths, drops matching items from every category, trims the
 * selection, and may promote a new kept copy when a duplicate set's kept copy is gone.
 * refreshDiskSoon re-reads the disk on a backing-off series of one-shot timers. refreshTrashItem
 * rebuilds the Trash entry in size order. Every test builds its AppState from a StateFixture that
 * fakes time, settings, disk reads and Trash size.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Trash.h"
#include "state/PathPrefixSet.h"
#include "state/StateFakes.h"
#include "support/TempFolder.h"

using namespace harrowfen;
using namespace harrowfen::testing;

namespace {

using Cat = DiskCategory;

std::vector<std::string> ids(const std::vector<CleanItem>& list) {
    std::vector<std::string> out;
    for (const CleanItem& i : list) out.push_back(i.id);
    return out;
}

// Sets the descriptive texts to "old", so a test can tell whether reconcile rewrote them.
CleanItem listedCopy(std::string path, std::string group, std::string keeper, std::int64_t size = 100) {
    CleanItem made = item(std::move(path), Cat::duplicates, size);
    made.groupID = std::move(group);
    made.keeperPath = std::move(keeper);
    made.whatItIs = "old";
    made.lossIfDeleted = "old";
    return made;
}

// An entry matches itself and anything below it at a '/' boundary. So "/h/p" does not match
// "/h/pq". The entry "/h/q/" matches "/h/q/y" but not "/h/q", and the empty entry matches nothing.
TEST(PathPrefixSet, MatchesAtSeparatorsOnly) {
    const PathPrefixSet set({"/h/p", "/h/q/", ""});
    const std::vector<std::pair<std::string, bool>> table = {
        {"/h/p", true},     {"/h/p/x", true},  {"/h/p/x/y", true}, {"/h/pq", false},
        {"/h/pq/x", false}, {"/h", false},     {"/h/q/y", true},   {"/h/q/", true},
        {"/h/q", false},    {"/other", false}, {"/h/p//z", true},  {"relative", false}};
    for (const auto& [path, expected] : table) EXPECT_EQ(set.containsOrIsBelow(path), expected) << path;
    EXPECT_FALSE(PathPrefixSet({}).containsOrIsBelow("/h"));
}

// Removes by id ("/h/byid", "simulator-1") and by path. Items without a location survive unless
// named by id. The selection {/h/p, /h/pq, /h/p/x, /h/byid, simulator-1} shrinks to {/h/pq}.
TEST(Reconcile, RemovesByIdAndBelowRemovedPathsInEveryCategory) {
    StateFixture fixture;
    auto state = fixture.make();
    CleanItem noLocation = item("simulator-1", Cat::rebuildable, 9);
    noLocation.url.reset();
    CleanItem noLocationKept = item("simulator-2", Cat::rebuildable, 9);
    noLocationKept.url.reset();
    state->setItems(
        {{Cat::rebuildable,
          {item("/h/p", Cat::rebuildable, 50), item("/h/pq", Cat::rebuildable, 40), noLocation, noLocationKept}},
         {Cat::large,
          {item("/h/p/x", Cat::large, 30), item("/h/q/y", Cat::large, 20), item("/h/q", Cat::large, 10),
           item("/h/byid", Cat::large, 5)}}});
    state->setSelection({"/h/p", "/h/pq", "/h/p/x", "/h/byid", "simulator-1"});
    int itemSignals = 0, selectionSignals = 0;
    QObject::connect(state.get(), &AppState::itemsChanged, state.get(), [&] { ++itemSignals; });
    QObject::connect(state.get(), &AppState::selectionChanged, state.get(), [&] { ++selectionSignals; });

    // The second argument lists removed ids and the third lists removed paths.
    AppStateInternals::reconcile(*state, {"/h/byid", "simulator-1"}, {"/h/p", "/h/q/"});

    EXPECT_EQ(ids(state->items(Cat::rebuildable)), (std::vector<std::string>{"/h/pq", "simulator-2"}));
    EXPECT_EQ(ids(state->items(Cat::large)), (std::vector<std::string>{"/h/q"}));
    EXPECT_FALSE(state->items().contains(Cat::duplicates));
    EXPECT_EQ(state->selection(), AppState::Selection{"/h/pq"});
    EXPECT_EQ(itemSignals, 2);  // each listed category in place
    EXPECT_EQ(selectionSignals, 1);
    EXPECT_EQ(state->allItems().size(), 3u);

    // Nothing removed: the lists still signal, the unchanged selection does not.
    AppStateInternals::reconcile(*state, {}, {});
    // Each call signals itemsChanged once per category present, here two, even when nothing
    // changed.
    EXPECT_EQ(itemSignals, 4);
    EXPECT_EQ(selectionSignals, 1);
}

// /h/other is removed, taking set g2 with it. Set g1's kept copy /h/keep is absent on disk, so its
// first listed copy /h/a/one becomes the kept copy and leaves the list. The other two copies point
// at it. Their texts are rewritten with "~" for the home folder /h and a count of 3, which
// includes the new kept copy.
TEST(Reconcile, PromotesTheFirstListedCopyWhenTheKeptCopyIsGone) {
    StateFixture fixture;
    auto state = fixture.make();
    state->setItems({{Cat::duplicates,
                      {listedCopy("/h/a/one", "g1", "/h/keep"), listedCopy("/h/other", "g2", "/h/keep2"),
                       listedCopy("/h/b/two", "g1", "/h/keep"), listedCopy("/h/c/three", "g1", "/h/keep")}},
                     {Cat::large, {item("/h/a/one", Cat::large, 100)}}});
    state->setSelection({"/h/a/one", "/h/b/two"});

    AppStateInternals::reconcile(*state, {}, {"/h/other"});

    const std::vector<CleanItem>& dups = state->items(Cat::duplicates);
    ASSERT_EQ(ids(dups), (std::vector<std::string>{"/h/b/two", "/h/c/three"}));
    for (const CleanItem& d : dups) {
        EXPECT_EQ(d.keeperPath, "/h/a/one");
        EXPECT_EQ(d.whatItIs, "Byte-for-byte identical to ~/a/one (3 copies left).");
        EXPECT_EQ(d.lossIfDeleted, "Nothing \u2014 an identical copy stays at ~/a/one.");
    }
    // The new kept copy is still listed as a large file, so it stays selected.
    EXPECT_EQ(state->selection(), (AppState::Selection{"/h/a/one", "/h/b/two"}));
}

// The kept copy is a real file here, so the set is untouched apart from the removed id. The
// remaining item, including its "old" texts, is identical to the original.
TEST(Reconcile, LeavesASetAloneWhileItsKeptCopyExists) {
    TempFolder folder;
    const std::string keeper = folder.writeFile("keep", "x");
    StateFixture fixture;
    auto state = fixture.make();
    ItemsByCategory items;
    items[Cat::duplicates] = {listedCopy("/h/one", "g", keeper), listedCopy("/h/two", "g", keeper)};
    state->setItems(std::move(items));
    AppStateInternals::reconcile(*state, {"/h/one"}, {});
    ASSERT_EQ(state->items(Cat::duplicates).size(), 1u);
    EXPECT_EQ(state->items(Cat::duplicates)[0], listedCopy("/h/two", "g", keeper));
}

// Ids that were never listed, or are no longer listed anywhere, leave the
// selection; the promoted kept copy's case is in the test above.
TEST(Reconcile, TrimsTheSelectionToListedIds) {
    StateFixture fixture;
    auto state = fixture.make();
    state->setItems({{Cat::installers, {item("/h/x.dmg", Cat::installers, 30)}},
                     {Cat::large, {item("/h/x.dmg", Cat::large, 30), item("/h/y", Cat::large, 1)}}});
    state->setSelection({"/h/x.dmg", "/h/y", "/h/never"});
    AppStateInternals::reconcile(*state, {"/h/y"}, {});
    EXPECT_EQ(state->selection(), AppState::Selection{"/h/x.dmg"});
}

// ------------------------------------------------------------ disk re-reads

TEST(RefreshDiskSoon, RereadsAfterEachWaitAndSeriesRunSideBySide) {
    StateFixture fixture;
    auto state = fixture.make();
    const MonotonicTime start = fixture.time->monotonic;
    // Drops the timers the constructor scheduled, so only these two series are recorded.
    fixture.time->onceDelays.clear();
    const std::size_t before = fixture.diskReadTimes.size();
    fixture.time->advance(1);
    AppStateInternals::refreshDiskSoon(*state);
    fixture.time->advance(1);
    AppStateInternals::refreshDiskSoon(*state);
    fixture.time->advance(30);

    std::vector<double> offsets;
    for (std::size_t i = before; i < fixture.diskReadTimes.size(); ++i) {
        const double at = std::chrono::duration<double>(fixture.diskReadTimes[i] - start).count();
        // Reads at whole multiples of tickSeconds belong to the regular tick and are left out.
        if (std::fmod(at, AppState::tickSeconds) != 0) offsets.push_back(at);  // not a tick
    }
    EXPECT_EQ(offsets, (std::vector<double>{1.5, 2.5, 3, 4, 6, 7, 12, 13, 24, 25}));
    EXPECT_EQ(fixture.time->onceDelays, (std::vector<double>{0.5, 1.5, 0.5, 1.5, 3, 3, 6, 6, 12, 12}));
    // After 30 s both series have ended and no one-shot timer is left.
    EXPECT_EQ(fixture.time->pendingOnce(), 0u);
}

// ---------------------------------------------------------------- Trash item

TEST(RefreshTrashItem, RebuildsTheItemInSizeOrderOrDropsItAtZero) {
    StateFixture fixture;
    auto state = fixture.make();
    CleanItem scanned = item("trash", Cat::rebuildable, 50);
    state->setItems({{Cat::rebuildable,
                      {scanned, item("/h/a", Cat::rebuildable, 10), item("/h/b", Cat::rebuildable, 5),
                       item("/h/c", Cat::rebuildable, 3)}}});
    fixture.trashSize = 5;
    int itemSignals = 0;
    QObject::connect(state.get(), &AppState::itemsChanged, state.get(), [&] { ++itemSignals; });
    AppStateInternals::refreshTrashItem(*state);
    // The refresh completes through the event loop, so the test waits for the signal before
    // reading the list.
    ASSERT_TRUE(processEventsUntil([&] { return itemSignals == 1; }));

    const std::vector<CleanItem>& list = state->items(Cat::rebuildable);
    EXPECT_EQ(ids(list), (std::vector<std::string>{"/h/a", "/h/b", "trash", "/h/c"}));
    const CleanItem& trash = list[2];
    EXPECT_EQ(trash.size, 5);
    EXPECT_EQ(trash.name, "Trash");
    EXPECT_EQ(trash.url, platform::trashFolder(state->system().dataHome));
    EXPECT_EQ(trash.kind, "Deleted files");
    EXPECT_EQ(trash.whatItIs, "Files already moved to the Trash. They still occupy disk space until emptied.");
    EXPECT_EQ(trash.createdBy, "You (and Harrowfen's 'Move to Trash').");
    EXPECT_EQ(trash.lossIfDeleted, "Files in the Trash are deleted permanently.");
    EXPECT_EQ(trash.safety, Safety::safe);
    EXPECT_EQ(trash.action, CleanAction::emptyTrash());
    EXPECT_EQ(trash.icon, "trash");
    EXPECT_FALSE(trash.groupID || trash.keeperPath || trash.modified || trash.lastOpened);

    fixture.trashSize = 0;
    AppStateInternals::refreshTrashItem(*state);
    ASSERT_TRUE(processEventsUntil([&] { return itemSignals == 2; }));
    EXPECT_EQ(ids(state->items(Cat::rebuildable)), (std::vector<std::string>{"/h/a", "/h/b", "/h/c"}));
}

}  // namespace
