/*
 * Tests AppState::scan and stopScan with fake and real scanners. Each scan gets a fresh cancel
 * flag. The scanner runs off the main thread and publishes a list per category, and each
 * publication replaces that category's list. An end step then clears the status, sets lastScan and
 * reads the disk once. The tests check that a scan is refused while one runs or in demo mode, and
 * the order of signals. They also check that the end step runs when the scanner throws or no
 * thread or home is available, how the large-file threshold is read, and that destroying the store
 * mid-scan waits for the scan.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "state/StateFakes.h"
#include "support/TempFolder.h"

using namespace harrowfen;
using namespace harrowfen::testing;

namespace {

using Cat = DiskCategory;

// What a complete scan publishes, in the scanner's order (rebuildable twice).
void publishAll(const AppState::ScanJob& job, const std::string& tag) {
    // Publishing rebuildable twice shows that the second list replaces the first rather than
    // adding to it.
    job.progress("Looking at " + tag);
    job.publish(Cat::rebuildable, {item("/h/r1-" + tag, Cat::rebuildable, 5)});
    job.publish(Cat::rebuildable, {item("/h/r2-" + tag, Cat::rebuildable, 6)});
    job.publish(Cat::installers, {item("/h/i-" + tag, Cat::installers, 7)});
    job.publish(Cat::large, {});
    job.progress("Comparing " + tag);
    job.publish(Cat::duplicates, {item("/h/d-" + tag, Cat::duplicates, 8)});
}

// Waits, polling this scan's own flag, until the test stops it; then
// publishes what it "found" before the stop, as the real scanner does.
struct StoppableScanner {
    // Counts are atomic because the scanner runs on another thread than the test.
    std::atomic<int> started{0};
    std::atomic<int> sawStop{0};
    void operator()(const AppState::ScanJob& job) {
        ++started;
        while (!job.isCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ++sawStop;
        publishAll(job, "stopped");
    }
};

// A HeldRunner keeps the job until runNext, so scan() can be seen in its scanning state. A second
// scan() while scanning changes nothing: the same flag, selection and categories, and still one
// job.
TEST(Scan, RefusesWhileScanningAndInDemoMode) {
    StateFixture fixture;
    auto runner = std::make_shared<HeldRunner>();
    fixture.runner = runner;
    auto state = fixture.make();
    state->setItems({{Cat::large, {item("/h/old", Cat::large, 1)}}});
    state->setSelection({"/h/old"});
    state->setScannedCategories({Cat::large});

    state->scan();
    EXPECT_TRUE(state->scanning());
    EXPECT_TRUE(state->scannedCategories().empty());
    EXPECT_TRUE(state->selection().empty());
    // The selection and scanned categories are cleared at once, but the old list stays until a new
    // one is published.
    EXPECT_EQ(state->items(Cat::large).size(), 1u);  // kept until the new list comes

    const auto flag = state->cancelFlag();
    state->setSelection({"/h/old"});
    state->insertScannedCategory(Cat::rebuildable);
    state->scan();
    EXPECT_EQ(state->cancelFlag(), flag);
    EXPECT_EQ(state->selection(), AppState::Selection{"/h/old"});
    EXPECT_EQ(state->scannedCategories(), AppState::CategorySet{Cat::rebuildable});
    EXPECT_EQ(runner->jobs.size(), 1u);
    runner->runNext();
    ASSERT_TRUE(processEventsUntil([&] { return !state->scanning(); }));

    // In demo mode scan() does nothing: no scanning, no new flag, the selection kept, and the four
    // demo categories still marked as scanned.
    StateFixture demoFixture;
    AppState::Dependencies deps = demoFixture.dependencies();
    deps.launch.demo = true;
    deps.monitor.demo = true;
    AppState demo(std::move(deps));
    demo.setSelection({"x"});
    const auto demoFlag = demo.cancelFlag();
    demo.scan();
    EXPECT_FALSE(demo.scanning());
    EXPECT_EQ(demo.selection(), AppState::Selection{"x"});
    EXPECT_EQ(demo.scannedCategories().size(), 4u);
    EXPECT_EQ(demo.cancelFlag(), demoFlag);
}

// Every delivery in order, each replacing its category's list, and the end
// step after the last of them: also for a scan that was stopped.
TEST(Scan, AStoppedScanDeliversEverythingAndEndsLast) {
    StateFixture fixture;
    auto scanner = std::make_shared<StoppableScanner>();
    AppState::Dependencies deps = fixture.dependencies();
    deps.scanner = [scanner](const AppState::ScanJob& job) { (*scanner)(job); };
    AppState state(std::move(deps));
    std::vector<std::string> events;
    QObject::connect(&state, &AppState::itemsChanged, &state, [&] { events.push_back("items"); });
    QObject::connect(&state, &AppState::scanningChanged, &state,
                     [&] { events.push_back(state.scanning() ? "scanning" : "idle"); });
    QObject::connect(&state, &AppState::lastScanChanged, &state, [&] { events.push_back("lastScan"); });
    QObject::connect(&state, &AppState::diskChanged, &state, [&] { events.push_back("disk"); });
    QObject::connect(&state, &AppState::scanStatusChanged, &state,
                     [&] { events.push_back("status:" + state.scanStatus()); });

    const int readsBefore = fixture.diskReads;
    state.scan();
    ASSERT_TRUE(processEventsUntil([&] { return scanner->started == 1; }));
    fixture.time->advance(1);
    state.stopScan();
    ASSERT_TRUE(processEventsUntil([&] { return !state.scanning(); }));

    EXPECT_EQ(events,
              (std::vector<std::string>{"scanning", "status:Looking at stopped", "items", "items", "items", "items",
                                        "status:Comparing stopped", "items", "idle", "status:", "lastScan", "disk"}));
    EXPECT_EQ(state.scannedCategories().size(), 4u);
    // The second rebuildable publication replaced the first.
    EXPECT_EQ(state.items(Cat::rebuildable).front().id, "/h/r2-stopped");
    EXPECT_TRUE(state.items(Cat::large).empty());
    EXPECT_EQ(state.lastScan(), fixture.time->wall);
    // Exactly one disk read comes from the end step.
    EXPECT_EQ(fixture.diskReads, readsBefore + 1);
}

// The first scan's flag stays cancelled while the second scan gets a new, clear one, so stopping
// one scan never stops the next.
TEST(Scan, StopThenRescanGivesTheNewScanAClearFlag) {
    StateFixture fixture;
    auto scanner = std::make_shared<StoppableScanner>();
    AppState::Dependencies deps = fixture.dependencies();
    deps.scanner = [scanner](const AppState::ScanJob& job) { (*scanner)(job); };
    AppState state(std::move(deps));
    state.scan();
    const auto first = state.cancelFlag();
    state.stopScan();
    ASSERT_TRUE(processEventsUntil([&] { return !state.scanning(); }));

    state.scan();
    const auto second = state.cancelFlag();
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->cancelled);
    EXPECT_FALSE(second->cancelled);
    ASSERT_TRUE(processEventsUntil([&] { return scanner->started == 2; }));
    // The second scan runs until its own flag is set.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(scanner->sawStop, 1);
    state.stopScan();
    ASSERT_TRUE(processEventsUntil([&] { return !state.scanning(); }));
}

// The second scan publishes empty lists for rebuildable and installers only. These replace the old
// lists, while large and duplicates keep the first scan's lists. scannedCategories names only the
// two delivered categories.
TEST(Scan, ARescanReplacesListsAlsoWithAnEmptyOne) {
    StateFixture fixture;
    int run = 0;
    AppState::Dependencies deps = fixture.dependencies();
    deps.scanner = [&run](const AppState::ScanJob& job) {
        if (++run == 1) {
            publishAll(job, "first");
        } else {
            job.publish(Cat::rebuildable, {});
            job.publish(Cat::installers, {});
        }
    };
    AppState state(std::move(deps));
    state.scan();
    ASSERT_TRUE(processEventsUntil([&] { return !state.scanning(); }));
    ASSERT_EQ(state.items(Cat::installers).size(), 1u);
    state.scan();
    ASSERT_TRUE(processEventsUntil([&] { return !state.scanning(); }));
    EXPECT_TRUE(state.items(Cat::installers).empty());
    EXPECT_TRUE(state.items().contains(Cat::installers));
    EXPECT_EQ(state.scannedCategories(), (AppState::CategorySet{Cat::rebuildable, Cat::installers}));
    EXPECT_EQ(state.items(Cat::duplicates).size(), 1u);  // not delivered: the old list stays
}

// The end step runs whatever becomes of the work.
TEST(Scan, EndsWhenTheScannerThrowsThereIsNoHomeOrNoThread) {
    struct Case {
        const char* what;
        std::function<void(AppState::Dependencies&, bool& called)> setup;
        bool scannerCalled;
        std::size_t scanned;
    };
    const std::vector<Case> cases = {
        {"scanner throws",
         [](AppState::Dependencies& d, bool& called) {
             d.scanner = [&called](const AppState::ScanJob& job) {
                 called = true;
                 job.publish(Cat::rebuildable, {});
                 throw std::runtime_error("disk on fire");
             };
         },
         true, 1},
        {"no home folder",
         [](AppState::Dependencies& d, bool& called) {
             d.system.home.clear();
             d.scanner = [&called](const AppState::ScanJob&) { called = true; };
         },
         false, 0},
        {"no thread",
         [](AppState::Dependencies& d, bool& called) {
             d.runner = std::make_shared<FailingRunner>();
             d.scanner = [&called](const AppState::ScanJob&) { called = true; };
         },
         false, 0},
    };
    for (const Case& c : cases) {
        StateFixture fixture;
        bool called = false;
        AppState::Dependencies deps = fixture.dependencies();
        c.setup(deps, called);
        AppState state(std::move(deps));
        state.scan();
        ASSERT_TRUE(processEventsUntil([&] { return !state.scanning(); })) << c.what;
        EXPECT_TRUE(state.scanStatus().empty()) << c.what;
        EXPECT_TRUE(state.lastScan()) << c.what;
        EXPECT_EQ(called, c.scannerCalled) << c.what;
        EXPECT_EQ(state.scannedCategories().size(), c.scanned) << c.what;
    }
}

// The setting is read at each scan() and is in MB, times 1'000'000. An absent or negative value
// falls back to 200'000'000, and the string "750" is parsed as a number. The archive and duplicate
// minimums are fixed at 20'000'000.
TEST(Scan, TheThresholdIsReadAtEachScanStart) {
    StateFixture fixture;
    std::vector<std::int64_t> seen;
    AppState::Dependencies deps = fixture.dependencies();
    deps.scanner = [&seen](const AppState::ScanJob& job) {
        seen.push_back(job.options.largeFileMin);
        EXPECT_EQ(job.options.archiveMin, 20'000'000);
        EXPECT_EQ(job.options.duplicateMin, 20'000'000);
        EXPECT_EQ(job.system.home, "/h");
    };
    AppState state(std::move(deps));
    for (const QVariant& stored : {QVariant(), QVariant(1000), QVariant(-5), QVariant(QStringLiteral("750"))}) {
        fixture.settings->setValue(Settings::largeFileMinMBKey, stored);
        state.scan();
        ASSERT_TRUE(processEventsUntil([&] { return !state.scanning(); }));
    }
    EXPECT_EQ(seen, (std::vector<std::int64_t>{200'000'000, 1'000'000'000, 200'000'000, 750'000'000}));
}

// Quitting mid-scan: the store's end stops the scan and waits for it; what the
// scan still delivers never reaches the destroyed store.
TEST(Scan, DestroyingTheStoreMidScanIsSafe) {
    StateFixture fixture;
    auto scanner = std::make_shared<StoppableScanner>();
    AppState::Dependencies deps = fixture.dependencies();
    deps.scanner = [scanner](const AppState::ScanJob& job) { (*scanner)(job); };
    auto state = std::make_unique<AppState>(std::move(deps));
    state->scan();
    ASSERT_TRUE(processEventsUntil([&] { return scanner->started == 1; }));
    state.reset();
    EXPECT_EQ(scanner->sawStop, 1);
    QCoreApplication::processEvents();
}

// 200 files in ten folders (i / 20 gives f0 to f9) make the real scanner busy long enough. The
// three delays destroy the store at different points in the scan.
TEST(Scan, DestroyingTheStoreWhileARealScanRuns) {
    TempFolder home;
    for (int i = 0; i < 200; ++i) home.writeFile("f" + std::to_string(i / 20) + "/file" + std::to_string(i), "x");
    StateFixture fixture;
    AppState::Dependencies deps = fixture.dependencies();
    deps.system = platform::SystemContext::forHome(home.path());
    deps.scanner = AppState::Dependencies::runDiskScanner;
    for (int delayMs : {0, 1, 5}) {
        auto state = std::make_unique<AppState>(deps);
        state->scan();
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        state.reset();
        QCoreApplication::processEvents();
    }
}

// The store's lists after a scan of a small real home folder are the last
// publication of each category of the scanner run directly on it.
TEST(Scan, EndToEndMatchesTheScannerOnTheSameFolder) {
    TempFolder home;
    home.allocateFile("Movies/big.mov", 3'000'000);
    home.allocateFile("Downloads/setup.dmg", 21'000'000);
    home.allocateFile("Documents/a.bin", 21'000'000);
    home.allocateFile("Documents/copy/a.bin", 21'000'000);
    home.writeFile("notes.txt", "hello");

    DiskScanner::Options options;
    options.largeFileMin = 2'000'000;
    std::map<Cat, std::vector<CleanItem>> direct;
    DiskScanner scanner(
        options, nullptr, [&](Cat category, std::vector<CleanItem> list) { direct[category] = std::move(list); },
        platform::SystemContext::forHome(home.path()));
    scanner.run();

    StateFixture fixture;
    fixture.settings->setValue(Settings::largeFileMinMBKey, 2);
    AppState::Dependencies deps = fixture.dependencies();
    deps.system = platform::SystemContext::forHome(home.path());
    deps.scanner = AppState::Dependencies::runDiskScanner;
    AppState state(std::move(deps));
    state.scan();
    ASSERT_TRUE(processEventsUntil([&] { return !state.scanning(); }));
    EXPECT_EQ(state.items(), direct);
    EXPECT_EQ(state.scannedCategories().size(), 4u);
    // Three files of equal (zero) content: one kept, two listed.
    EXPECT_EQ(state.items(Cat::duplicates).size(), 2u);
    EXPECT_FALSE(state.items(Cat::installers).empty());
    EXPECT_FALSE(state.items(Cat::large).empty());
}

}  // namespace
