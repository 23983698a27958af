#pragma once
// The program's one central store: the scan results and the user's selection,
// the scan and clean status, the disk status, the toast message and the
// process monitor. Scans, cleans, the reconciling after a clean and the 10 s
// tick with its notifications all run through it.
//
// Threads: every member is called on the thread that owns the store (the main
// thread). Background work (scans, cleans, the Trash measurement) runs on the
// injected BackgroundRunner and comes back only through the store's
// BackgroundWork, in the order it was queued. Destroying the store stops the running scan,
// drops every result still on its way and waits for the background work.
//
// Observation: every observed field has its own change signal. Assigning a
// whole value equal to the current one is silent; a change in place (one
// category's list, an insert into or removal from the selection or the set of
// scanned categories) always signals; every assignment of the disk status
// signals.
//
// The store's operations live in one file per concern: AppState.cpp (start-up
// and fields), AppStateSelection.cpp, AppStateTick.cpp, AppStateScan.cpp,
// AppStateReconcile.cpp and AppStateClean.cpp.

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "disk/DiskScanner.h"
#include "model/Models.h"
#include "model/SystemStatus.h"
#include "platform/Background.h"
#include "platform/SystemContext.h"
#include "process/MonitorTimers.h"
#include "process/ProcessMonitor.h"
#include "state/CancelFlag.h"
#include "state/CleanActions.h"
#include "state/Clocks.h"
#include "state/ItemIndex.h"
#include "state/LaunchContext.h"
#include "state/ListedLocations.h"
#include "state/Notifier.h"
#include "state/Settings.h"

namespace harrowfen {

using platform::BackgroundRunner;
using platform::ThreadRunner;

class AppState : public QObject {
    Q_OBJECT

public:
    using Selection = std::unordered_set<std::string>;
    using CategorySet = std::set<DiskCategory>;

    // How far the running clean has come: items done of the items it carries out.
    struct CleanProgress {
        std::size_t done = 0;
        std::size_t total = 0;
        bool operator==(const CleanProgress&) const = default;
    };

    // One scan as the store hands it to the scanner: run synchronously on the
    // calling (background) thread; the callbacks may be called from it.
    struct ScanJob {
        platform::SystemContext system;
        DiskScanner::Options options;
        DiskScanner::Progress progress;
        DiskScanner::Publish publish;
        DiskScanner::IsCancelled isCancelled;
    };
    using ScanFunction = std::function<void(const ScanJob& job)>;

    // Everything the store asks of the outside world.
    struct Dependencies {
        LaunchArguments launch;
        bool runsFromBundle = false;
        // The folders, ids, wall clock and tool paths the entry found. An
        // empty home folder: nothing is scanned.
        platform::SystemContext system;
        MonotonicClock monotonic = systemMonotonicClock();
        std::function<DiskStatus()> diskStatus;
        std::shared_ptr<SettingsStore> settings;
        std::shared_ptr<Notifier> notifier;
        // The tick and the disk re-reads; bound to the store, so nothing
        // fires once it is gone.
        std::shared_ptr<MonitorTimers> timers;
        std::shared_ptr<BackgroundRunner> runner;
        ProcessMonitor::Dependencies monitor;
        ScanFunction scanner;
        // Allocated size of a file or folder tree (the Trash); background thread.
        std::function<std::int64_t(const std::string& path)> allocatedSize;
        // The simulator tool's time limits and the emptying of the Trash; the
        // folders and the tool's path come from `system`.
        CleanSeams cleanSeams;

        // The real machine as `context` describes it, with the program's
        // launch arguments.
        static Dependencies real(const platform::SystemContext& context, const std::vector<std::string>& arguments);
        // The real DiskScanner.
        static void runDiskScanner(const ScanJob& job);
    };

    static constexpr double tickSeconds = 10.0;
    // Waits between the disk re-reads after a clean, in seconds.
    static constexpr std::array<double, 5> diskRereadWaits = {0.5, 1.5, 3.0, 6.0, 12.0};

    // Runs the start-up steps: disk reading, process monitor, demo data, the
    // tick timer, the notification permission, one tick, and "--scan".
    explicit AppState(Dependencies dependencies, QObject* parent = nullptr);
    ~AppState() override;

    // ---------------------------------------------------------------- fields
    const ItemsByCategory& items() const { return m_items; }
    // One category's list; empty when the category has none.
    const std::vector<CleanItem>& items(DiskCategory category) const;
    const Selection& selection() const { return m_selection; }
    bool scanning() const { return m_scanning; }
    const std::string& scanStatus() const { return m_scanStatus; }
    const CategorySet& scannedCategories() const { return m_scannedCategories; }
    const std::optional<TimePoint>& lastScan() const { return m_lastScan; }
    const DiskStatus& disk() const { return m_disk; }
    bool cleaning() const { return m_cleaning; }
    // While a clean runs; {0, 0} otherwise.
    const CleanProgress& cleanProgress() const { return m_cleanProgress; }
    const std::optional<std::string>& toast() const { return m_toast; }
    ProcessMonitor& processes() const { return *m_processes; }
    // The current (or last) scan's flag; the Stop button sets `cancelled`.
    const std::shared_ptr<CancelFlag>& cancelFlag() const { return m_cancelFlag; }
    // When each notification key was last posted, on the monotonic clock.
    const std::map<std::string, MonotonicTime>& lastNotified() const { return m_lastNotified; }
    bool demo() const { return m_deps.launch.demo; }
    const platform::SystemContext& system() const { return m_deps.system; }
    const std::string& home() const { return m_deps.system.home; }

    // Whole assignments: a value equal to the current one is stored silently.
    void setItems(ItemsByCategory items);
    void setSelection(Selection selection);
    void setScanning(bool scanning);
    void setScanStatus(std::string status);
    void setScannedCategories(CategorySet categories);
    void setLastScan(std::optional<TimePoint> date);
    void setCleaning(bool cleaning);
    void setCleanProgress(CleanProgress progress);
    void setToast(std::optional<std::string> toast);
    // Always signals: disk figures are re-read, not compared.
    void setDisk(const DiskStatus& disk);

    // Changes in place: each call signals, even when nothing changed.
    void replaceItems(DiskCategory category, std::vector<CleanItem> list);
    void insertIntoSelection(const std::string& id);
    void removeFromSelection(const std::string& id);
    void insertScannedCategory(DiskCategory category);
    // Many ids in one change: one signal when `ids` is not empty.
    void insertIntoSelection(const std::vector<std::string>& ids);
    // "Select everything" of a category: every id of its whole list, one signal.
    void selectAll(DiskCategory category);

    // -------------------------------------------------------- stored settings
    // Read from the settings store at every call.
    std::int64_t largeFileMinMB() const;
    bool alertsEnabled() const;
    void setLargeFileMinMB(std::int64_t megabytes);
    void setAlertsEnabled(bool enabled);
    SettingsStore& settings() const { return *m_deps.settings; }

    // ---------------------------------------------------------- derived values
    // Cached until the scan results change; a redraw never rebuilds them.
    // Pointers in the results are valid until the next change of `items`.
    const ItemIndex& allItems() const;
    std::int64_t total(DiskCategory category) const { return allItems().total(category); }
    std::int64_t reclaimableTotal() const { return allItems().reclaimableTotal(); }
    std::int64_t safeTotal() const { return allItems().safeTotal(); }
    // The records of the selected ids that still have one, in the selection's
    // own order. Cached until the results or the selection change.
    const std::vector<const CleanItem*>& selectedItems() const;

    // ------------------------------------------------------ selection changes
    void toggle(const std::string& id);
    // Inserts the id of every safe candidate: the first record of every id
    // when `category` is none, else the category's list. One signal when
    // there is at least one safe candidate.
    void selectSafe(std::optional<DiskCategory> category);
    // Removes the id of every item of the category's list. One signal when
    // the list is not empty.
    void deselect(DiskCategory category);

    // -------------------------------------------------------------- actions
    // Starts a scan of the home folder unless one runs or demo mode is on.
    void scan();
    // Sets the current scan's flag: the scan leaves its work at the next check.
    void stopScan() { m_cancelFlag->cancelled.store(true); }
    // Removes the confirmed items (moved to the Trash, or deleted when
    // `permanently`), then reconciles the results and reports in the toast.
    void clean(const std::vector<CleanItem>& items, bool permanently);
    // The running clean finishes the item it is at and leaves the rest as
    // they are; its toast says how many were left. Nothing when none runs.
    void stopClean();
    // Re-reads the disk and posts the notifications that are due.
    void tick();

signals:
    void itemsChanged();
    void selectionChanged();
    void scanningChanged();
    void scanStatusChanged();
    void scannedCategoriesChanged();
    void lastScanChanged();
    void diskChanged();
    void cleaningChanged();
    void cleanProgressChanged();
    void toastChanged();

private:
    friend struct AppStateInternals;  // tests and benchmarks reach the private steps

    // Runs `work` on the background runner, then queues `endStep`: also when
    // `work` throws, and at once when no background job can be started.
    void runInBackground(std::function<void()> work, std::function<void()> endStep);
    void readDisk();

    void notify(const std::string& key, double everySeconds, const std::string& title, const std::string& body);

    void finishScan();
    // What a scan delivers is recorded as it is listed, so that a clean can
    // leave alone a path that has since come to hold something else.
    void rememberListedLocations(ListedLocations locations);
    void finishClean(const CleanOutcome& outcome, std::int64_t availableBefore, std::int64_t availableAfter,
                     const std::vector<std::string>& notes);

    // After a clean: drops removed items and everything below removed paths,
    // promotes new kept copies, trims the selection.
    void reconcile(const std::unordered_set<std::string>& removedIDs, const std::vector<std::string>& removedPaths);
    // Re-reads the disk after each of the waits of diskRereadWaits in turn.
    void refreshDiskSoon();
    void scheduleDiskReread(std::size_t step);
    // Measures the Trash in the background and rebuilds its item.
    void refreshTrashItem();
    void applyTrashSize(const std::string& trash, std::int64_t size);

    Dependencies m_deps;
    platform::BackgroundWork m_background;

    ItemsByCategory m_items;
    Selection m_selection;
    bool m_scanning = false;
    std::string m_scanStatus;
    CategorySet m_scannedCategories;
    std::optional<TimePoint> m_lastScan;
    DiskStatus m_disk;
    bool m_cleaning = false;
    CleanProgress m_cleanProgress;
    std::shared_ptr<CancelFlag> m_cleanStop = std::make_shared<CancelFlag>();  // the running (or last) clean's
    std::optional<std::string> m_toast;
    ProcessMonitor* m_processes = nullptr;  // a child of the store
    std::map<std::string, MonotonicTime> m_lastNotified;
    std::shared_ptr<CancelFlag> m_cancelFlag;
    ListedLocations m_listedLocations;  // by path, as each scan listed them

    // Counters bumped by every change of the results and of the selection;
    // the caches below are rebuilt when they fall behind.
    std::uint64_t m_itemsVersion = 0;
    std::uint64_t m_selectionVersion = 0;
    mutable std::uint64_t m_indexVersion = ~std::uint64_t{0};
    mutable ItemIndex m_index;
    mutable std::pair<std::uint64_t, std::uint64_t> m_selectedVersion{~std::uint64_t{0}, ~std::uint64_t{0}};
    mutable std::vector<const CleanItem*> m_selectedItems;
};

}  // namespace harrowfen
