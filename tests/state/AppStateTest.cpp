/*
 * Tests the AppState store through its setters, its change signals and the values it derives. One
 * parameterised table fills a store with a baseline and then checks which signals a single change
 * emits. A second table checks the logged order of start-up steps for demo and real launches, with
 * or without a bundle and a scan argument. The remaining tests check that the index, totals and
 * selection rules agree with the category lists. StateFixture supplies fakes for time, disk
 * figures, the call log, notifications and the job runner. SignalCounts must be attached after any
 * setup that should not be counted.
 */
#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "model/Demo.h"
#include "state/AlertNotices.h"
#include "state/StateFakes.h"

using namespace harrowfen;
using namespace harrowfen::testing;

namespace {

using Cat = DiskCategory;

// Counts every change signal of one store.
struct SignalCounts {
    // Keyed by signal name; a name appears only once its signal has fired, so an empty map means
    // no signal fired at all.
    std::map<std::string, int> counts;
    explicit SignalCounts(AppState& state) {
        // Generic lambda, so each signal's member-pointer type may differ. The state is the
        // connection's context object, and the slot writes through this, so the counts object must
        // stay alive as long as the state can still emit.
        const auto count = [&](auto signal, const char* name) {
            QObject::connect(&state, signal, &state, [this, name] { ++counts[name]; });
        };
        count(&AppState::itemsChanged, "items");
        count(&AppState::selectionChanged, "selection");
        count(&AppState::scanningChanged, "scanning");
        count(&AppState::scanStatusChanged, "scanStatus");
        count(&AppState::scannedCategoriesChanged, "scannedCategories");
        count(&AppState::lastScanChanged, "lastScan");
        count(&AppState::diskChanged, "disk");
        count(&AppState::cleaningChanged, "cleaning");
        count(&AppState::toastChanged, "toast");
    }
};

// Two rebuildable items of 30 and 20 (the second risky) and one large item of 10. This is the
// baseline that the observation cases start from.
ItemsByCategory sampleItems() {
    return {{Cat::rebuildable, {item("/h/a", Cat::rebuildable, 30), item("/h/b", Cat::rebuildable, 20, Safety::risky)}},
            {Cat::large, {item("/h/c", Cat::large, 10)}}};
}

// One table row: a label, the single change applied to the prepared store, and the expected count
// for each signal name.
struct ObservationCase {
    const char* what;
    std::function<void(AppState&)> change;
    std::map<std::string, int> expected;  // every other signal: 0
};

// Test names show the case, not the bytes of the record.
void PrintTo(const ObservationCase& c, std::ostream* os) { *os << c.what; }

class Observation : public ::testing::TestWithParam<ObservationCase> {};

// The baseline is set first, so each case is judged against these values: the sample items,
// selection {"/h/a"}, status "Looking", scanned set {large}, last scan at the fake wall time and
// toast "Hello".
TEST_P(Observation, SignalsFollowTheRule) {
    StateFixture fixture;
    auto state = fixture.make();
    state->setItems(sampleItems());
    state->setSelection({"/h/a"});
    state->setScanStatus("Looking");
    state->setScannedCategories({Cat::large});
    state->setLastScan(fixture.time->wall);
    state->setToast("Hello");
    // Counting starts only now, so none of the baseline setters above is counted.
    SignalCounts seen(*state);
    GetParam().change(*state);
    std::map<std::string, int> expected = GetParam().expected;
    // Removes zero entries, because counts never holds a zero. For example,
    // {{"items",0},{"selection",1}} becomes {{"selection",1}}.
    for (auto it = expected.begin(); it != expected.end();) it = it->second == 0 ? expected.erase(it) : std::next(it);
    EXPECT_EQ(seen.counts, expected) << GetParam().what;
}

// Whole-value setters signal only on a real difference. Per-entry operations signal even when
// nothing changes: replaceItems, inserting an id that is already selected, removing an absent id,
// and re-inserting a scanned category. setDisk also signals for equal figures. An empty batch, and
// selectSafe with no candidates, signal nothing.
INSTANTIATE_TEST_SUITE_P(
    Store, Observation,
    ::testing::Values(
        ObservationCase{"equal items assigned whole", [](AppState& s) { s.setItems(sampleItems()); }, {}},
        ObservationCase{"other items assigned whole", [](AppState& s) { s.setItems({}); }, {{"items", 1}}},
        ObservationCase{"one list replaced by an equal one",
                        [](AppState& s) { s.replaceItems(Cat::large, s.items(Cat::large)); },
                        {{"items", 1}}},
        ObservationCase{"equal selection assigned whole", [](AppState& s) { s.setSelection({"/h/a"}); }, {}},
        ObservationCase{"other selection assigned whole", [](AppState& s) { s.setSelection({}); }, {{"selection", 1}}},
        ObservationCase{
            "selected id inserted again", [](AppState& s) { s.insertIntoSelection("/h/a"); }, {{"selection", 1}}},
        ObservationCase{"absent id removed", [](AppState& s) { s.removeFromSelection("/h/zzz"); }, {{"selection", 1}}},
        ObservationCase{"batch of three ids inserted",
                        [](AppState& s) {
                            // None of these ids is listed anywhere; the whole batch is expected to
                            // raise a single selection signal, not one per id.
                            s.insertIntoSelection(std::vector<std::string>{"1", "2", "3"});
                        },
                        {{"selection", 1}}},
        ObservationCase{
            "empty batch inserted", [](AppState& s) { s.insertIntoSelection(std::vector<std::string>{}); }, {}},
        ObservationCase{"everything of a category selected",
                        [](AppState& s) { s.selectAll(Cat::rebuildable); },
                        {{"selection", 1}}},
        ObservationCase{"scanned category inserted again",
                        [](AppState& s) { s.insertScannedCategory(Cat::large); },
                        {{"scannedCategories", 1}}},
        ObservationCase{"equal scanned set assigned", [](AppState& s) { s.setScannedCategories({Cat::large}); }, {}},
        ObservationCase{"scanning unchanged", [](AppState& s) { s.setScanning(false); }, {}},
        ObservationCase{"scanning changed", [](AppState& s) { s.setScanning(true); }, {{"scanning", 1}}},
        ObservationCase{"equal status", [](AppState& s) { s.setScanStatus("Looking"); }, {}},
        ObservationCase{"other status", [](AppState& s) { s.setScanStatus(""); }, {{"scanStatus", 1}}},
        ObservationCase{"equal scan date", [](AppState& s) { s.setLastScan(s.lastScan()); }, {}},
        ObservationCase{"no scan date", [](AppState& s) { s.setLastScan(std::nullopt); }, {{"lastScan", 1}}},
        ObservationCase{"equal disk figures", [](AppState& s) { s.setDisk(s.disk()); }, {{"disk", 1}}},
        ObservationCase{"cleaning changed", [](AppState& s) { s.setCleaning(true); }, {{"cleaning", 1}}},
        ObservationCase{"equal toast", [](AppState& s) { s.setToast("Hello"); }, {}},
        ObservationCase{"toast hidden", [](AppState& s) { s.setToast(std::nullopt); }, {{"toast", 1}}},
        ObservationCase{"toggle", [](AppState& s) { s.toggle("/h/b"); }, {{"selection", 1}}},
        ObservationCase{
            "select safe with safe candidates", [](AppState& s) { s.selectSafe(std::nullopt); }, {{"selection", 1}}},
        ObservationCase{"select safe without candidates", [](AppState& s) { s.selectSafe(Cat::duplicates); }, {}},
        ObservationCase{
            "deselect a listed category", [](AppState& s) { s.deselect(Cat::large); }, {{"selection", 1}}}));

// ------------------------------------------------------------- start-up order

struct StartupCase {
    // Launch flag, also handed to the monitor dependency.
    bool demo;
    // Whether the app runs from a bundle; the expected logs show a "permission" step only when
    // this is true.
    bool bundle;
    bool scanArgument;
    // Calls expected in the fake log, in order.
    std::vector<std::string> log;
    // Whether a scan runs right after construction, and so whether exactly one job waits in the
    // runner.
    bool scanning;
};

void PrintTo(const StartupCase& c, std::ostream* os) {
    *os << (c.demo ? "demo" : "real") << (c.bundle ? " bundle" : " no bundle") << (c.scanArgument ? " --scan" : "");
}

class Startup : public ::testing::TestWithParam<StartupCase> {};

TEST_P(Startup, RunsTheStepsInOrder) {
    const StartupCase& c = GetParam();
    StateFixture fixture;
    // The held runner keeps submitted jobs rather than running them, so the job count shows
    // whether construction started a scan.
    auto runner = std::make_shared<HeldRunner>();
    fixture.runner = runner;
    AppState::Dependencies deps = fixture.dependencies();
    deps.launch = {c.demo, c.scanArgument};
    deps.runsFromBundle = c.bundle;
    deps.monitor.demo = c.demo;
    // Construction alone performs every start-up step; nothing is called between it and the
    // checks.
    AppState state(std::move(deps));

    EXPECT_EQ(fixture.log->calls, c.log);
    EXPECT_EQ(state.scanning(), c.scanning);
    EXPECT_EQ(runner->jobs.size(), c.scanning ? 1u : 0u);
    if (c.demo) {
        // In demo mode, items come from Demo::items at the fake wall time, and the disk figures
        // come from the demo status instead of the fake disk.
        EXPECT_EQ(state.items(), Demo::items(fixture.time->wall));
        EXPECT_EQ(state.scannedCategories().size(), 4u);
        EXPECT_EQ(state.lastScan(), fixture.time->wall);
        EXPECT_EQ(state.disk(), AlertNotices::demoDiskStatus());
        EXPECT_FALSE(state.processes().groups().empty());
    } else {
        EXPECT_TRUE(state.items().empty());
        EXPECT_FALSE(state.lastScan());
        EXPECT_EQ(state.disk(), fixture.diskNow);
    }
    // In every case, the last repeating timer that was registered has a 10 second period.
    EXPECT_EQ(fixture.time->repeatingPeriods.back(), 10.0);
    EXPECT_TRUE(fixture.notifier->posts.empty());
    // A waiting scan is run to its end and any other held jobs are dropped, so the runner holds
    // nothing pending when the test ends.
    if (!c.scanning)
        runner->jobs.clear();
    else
        runner->runNext();
}

// Real launches start the monitor and a 3 second timer and read the disk twice. A demo launch
// never scans, even with the scan argument.
INSTANTIATE_TEST_SUITE_P(
    Store, Startup,
    ::testing::Values(
        StartupCase{false, true, false, {"disk", "monitor start", "timer 3", "timer 10", "permission", "disk"}, false},
        StartupCase{false, false, false, {"disk", "monitor start", "timer 3", "timer 10", "disk"}, false},
        StartupCase{false, true, true, {"disk", "monitor start", "timer 3", "timer 10", "permission", "disk"}, true},
        StartupCase{true, true, false, {"disk", "timer 10", "permission"}, false},
        StartupCase{true, false, true, {"disk", "timer 10"}, false}));

// ----------------------------------------------------------- derived values

TEST(AppStateDerived, EmptyStoreHasNoItemsAndZeroSums) {
    StateFixture fixture;
    auto state = fixture.make();
    EXPECT_EQ(state->allItems().size(), 0u);
    for (Cat c : allDiskCategories) EXPECT_EQ(state->total(c), 0);
    EXPECT_EQ(state->reclaimableTotal(), 0);
    EXPECT_EQ(state->safeTotal(), 0);
    // selectSafe on an empty store must neither select anything nor emit a signal.
    SignalCounts seen(*state);
    state->selectSafe(std::nullopt);
    EXPECT_TRUE(state->selection().empty());
    EXPECT_TRUE(seen.counts.empty());
}

// "/h/x" is listed as a safe duplicate and as a risky large file.
ItemsByCategory twiceListed() {
    // Sizes are picked so the totals separate: "/h/x" is 10 under duplicates and 99 under large,
    // "/h/y" is 5 and safe, "/h/r" is 7 and caution.
    return {{Cat::duplicates, {item("/h/x", Cat::duplicates, 10, Safety::safe)}},
            {Cat::large, {item("/h/x", Cat::large, 99, Safety::risky), item("/h/y", Cat::large, 5, Safety::safe)}},
            {Cat::rebuildable, {item("/h/r", Cat::rebuildable, 7, Safety::caution)}}};
}

TEST(AppStateDerived, FirstRecordOfAnIdWinsInCategoryOrder) {
    StateFixture fixture;
    auto state = fixture.make();
    state->setItems(twiceListed());
    const ItemIndex& all = state->allItems();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all.find("/h/x")->category, Cat::duplicates);
    std::vector<std::string> order;
    for (const CleanItem* i : all.items()) order.push_back(i->id);
    EXPECT_EQ(order, (std::vector<std::string>{"/h/r", "/h/x", "/h/y"}));
    // The per-category total sums the list as stored, 99 + 5 = 104, even though "/h/x"'s index
    // record is the duplicates one.
    EXPECT_EQ(state->total(Cat::large), 104);
    // Each id counts once, by its winning record: 10 + 5 + 7 = 22.
    EXPECT_EQ(state->reclaimableTotal(), 22);
    // Only safe winning records count: 10 (x as a duplicate) + 5 (y) = 15.
    EXPECT_EQ(state->safeTotal(), 15);

    // With no category given, the winning records decide, so x qualifies as a safe duplicate.
    state->selectSafe(std::nullopt);
    EXPECT_EQ(state->selection(), (AppState::Selection{"/h/x", "/h/y"}));
    state->setSelection({});
    state->selectSafe(Cat::large);  // judged by the large record: risky
    EXPECT_EQ(state->selection(), (AppState::Selection{"/h/y"}));
}

// Every id listed under large leaves the selection, "/h/x" included, although its winning record
// is a duplicate. "/h/gone" has no record anywhere and stays selected.
TEST(AppStateDerived, DeselectRemovesAnIdAlsoListedElsewhere) {
    StateFixture fixture;
    auto state = fixture.make();
    state->setItems(twiceListed());
    state->setSelection({"/h/x", "/h/r", "/h/gone"});
    state->deselect(Cat::large);
    EXPECT_EQ(state->selection(), (AppState::Selection{"/h/r", "/h/gone"}));
}

// selectedItems resolves ids through the index, so "/h/gone" yields nothing and "/h/x" yields its
// duplicates record, while the selection itself keeps both ids.
TEST(AppStateDerived, SelectedItemsSkipIdsWithoutRecordAndToggleTwiceRestores) {
    StateFixture fixture;
    auto state = fixture.make();
    state->setItems(twiceListed());
    state->setSelection({"/h/x", "/h/gone"});
    ASSERT_EQ(state->selectedItems().size(), 1u);
    EXPECT_EQ(state->selectedItems().front()->category, Cat::duplicates);
    EXPECT_TRUE(state->selection().contains("/h/gone"));
    state->toggle("/h/y");
    state->toggle("/h/y");
    EXPECT_EQ(state->selection(), (AppState::Selection{"/h/x", "/h/gone"}));
}

// The cached values equal a rebuild from the current lists after every kind
// of change.
TEST(AppStateDerived, CacheMatchesARebuildAfterEveryChange) {
    StateFixture fixture;
    auto state = fixture.make();
    const auto check = [&](const char* step) {
        // An index built fresh from the current lists is the reference for every cached value.
        const ItemIndex fresh(state->items());
        const ItemIndex& cached = state->allItems();
        ASSERT_EQ(cached.size(), fresh.size()) << step;
        for (std::size_t i = 0; i < fresh.size(); ++i) EXPECT_EQ(*cached.items()[i], *fresh.items()[i]) << step;
        for (Cat c : allDiskCategories) EXPECT_EQ(cached.total(c), fresh.total(c)) << step;
        EXPECT_EQ(cached.reclaimableTotal(), fresh.reclaimableTotal()) << step;
        EXPECT_EQ(cached.safeTotal(), fresh.safeTotal()) << step;
        std::size_t selected = 0;
        // Selected ids without a record are not expected among selectedItems.
        for (const std::string& id : state->selection()) selected += fresh.contains(id) ? 1 : 0;
        ASSERT_EQ(state->selectedItems().size(), selected) << step;
        for (const CleanItem* i : state->selectedItems()) EXPECT_EQ(*i, *fresh.find(i->id)) << step;
    };
    check("empty");
    state->setItems(twiceListed());
    state->selectSafe(std::nullopt);
    check("whole assignment");
    // Replaces the duplicates list, so "/h/x" now survives only in large, and the cache must
    // switch to that record.
    state->replaceItems(Cat::duplicates, {item("/h/d", Cat::duplicates, 3)});
    check("one list replaced");
    // Adds a new category that also lists "/h/x", so the cache must settle which record wins the
    // same way a rebuild does.
    state->replaceItems(Cat::installers, {item("/h/x", Cat::installers, 1, Safety::caution)});
    check("a list added");
    state->insertIntoSelection("/h/d");
    check("selection insert");
    state->selectAll(Cat::large);
    check("select everything");
    // Emptied while ids are still selected, so selectedItems must shrink to nothing.
    state->setItems({});
    check("emptied");
}

// Both large ids are added, and the rebuildable id that was already selected stays.
TEST(AppStateDerived, SelectAllAddsTheWholeListAndKeepsOtherIds) {
    StateFixture fixture;
    auto state = fixture.make();
    state->setItems(twiceListed());
    state->setSelection({"/h/r"});
    state->selectAll(Cat::large);
    EXPECT_EQ(state->selection(), (AppState::Selection{"/h/r", "/h/x", "/h/y"}));
}

}  // namespace
