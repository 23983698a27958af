/*
 * Start-up and plain field handling of the central store. The constructor reads the disk, starts
 * the process monitor, loads demo results, starts the repeating tick, asks for notification
 * permission, ticks once and may start a scan, in that order. The setters store a value and emit
 * its change signal, and they bump a version counter where cached derived values depend on it.
 * Settings are not cached: each accessor reads the store again.
 */
#include "state/AppState.h"

#include "model/Demo.h"
#include "model/Util.h"
#include "state/Log.h"

namespace harrowfen {

namespace {
// A lasting empty list, so that items(category) can return a reference even for a category with no
// entry.
const std::vector<CleanItem> kNoItems;
}  // namespace

// Wires every seam to the real machine. The disk reader captures its own copy of the home path, so
// it does not depend on the context passed in.
AppState::Dependencies AppState::Dependencies::real(const platform::SystemContext& context,
                                                    const std::vector<std::string>& arguments) {
    Dependencies deps;
    deps.launch = LaunchArguments::from(arguments);
    deps.runsFromBundle = context.bundle.runsFromBundle;
    deps.system = context;
    deps.monotonic = systemMonotonicClock();
    deps.diskStatus = [home = context.home] { return DiskStatus::ofHome(home); };
    deps.settings = std::make_shared<QtSettingsStore>(context.configHome);
    deps.notifier = std::make_shared<DBusNotifier>();
    deps.timers = std::make_shared<QtMonitorTimers>();
    deps.runner = std::make_shared<ThreadRunner>();
    deps.monitor = ProcessMonitor::Dependencies::system(context, deps.launch.demo);
    deps.scanner = runDiskScanner;
    deps.allocatedSize = [](const std::string& path) { return FileInfo::allocatedSize(path); };
    return deps;
}

AppState::AppState(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_background(this, m_deps.runner, logState) {
    // Tests may leave these three seams out; each gets a working default. Timers and the notifier
    // have no default, and the steps that use them check for null instead.
    if (!m_deps.settings) m_deps.settings = std::make_shared<MemorySettingsStore>();
    if (!m_deps.monotonic) m_deps.monotonic = systemMonotonicClock();
    if (!m_deps.diskStatus) m_deps.diskStatus = [home = m_deps.system.home] { return DiskStatus::ofHome(home); };

    // 1 and 2: empty results, idle, the disk as it stands.
    m_disk = m_deps.diskStatus();
    // 3: the process monitor, owned for the whole run.
    m_processes = new ProcessMonitor(m_deps.monitor, this);
    // 4: the settings are read at each use; a fresh flag.
    m_cancelFlag = std::make_shared<CancelFlag>();
    // 5
    m_processes->start();
    // 6
    if (m_deps.launch.demo) {
        // Demo results bump the version so the caches rebuild. No signal is sent, since nothing
        // can be observing during construction.
        m_items = Demo::items(m_deps.system.now());
        ++m_itemsVersion;
        m_scannedCategories = CategorySet(allDiskCategories.begin(), allDiskCategories.end());
        m_lastScan = m_deps.system.now();
    }
    // 7: the first firing comes 10 s from now; the tick below covers the start.
    if (m_deps.timers) m_deps.timers->startRepeating(this, tickSeconds, [this] { tick(); });
    // 8
    if (m_deps.runsFromBundle && m_deps.notifier) m_deps.notifier->requestPermission();
    // 9
    tick();
    // 10
    if (m_deps.launch.scan) scan();
}

AppState::~AppState() {
    // The running scan stops at its next check; nothing it still delivers
    // reaches this store. Its thread ends before the tables it reads go.
    m_cancelFlag->cancelled.store(true);
    // The flag is set before stopping, so the scan leaves its work at its next check instead of
    // running to completion while the store waits.
    m_background.stop();
}

const std::vector<CleanItem>& AppState::items(DiskCategory category) const {
    const auto it = m_items.find(category);
    return it == m_items.end() ? kNoItems : it->second;
}

void AppState::setItems(ItemsByCategory items) {
    // An equal value returns early, without a version bump or signal, so the cached index and
    // selection stay valid.
    if (items == m_items) return;
    m_items = std::move(items);
    ++m_itemsVersion;
    emit itemsChanged();
}

void AppState::setSelection(Selection selection) {
    if (selection == m_selection) return;
    m_selection = std::move(selection);
    ++m_selectionVersion;
    emit selectionChanged();
}

void AppState::setScanning(bool scanning) {
    if (scanning == m_scanning) return;
    m_scanning = scanning;
    emit scanningChanged();
}

void AppState::setScanStatus(std::string status) {
    if (status == m_scanStatus) return;
    m_scanStatus = std::move(status);
    emit scanStatusChanged();
}

void AppState::setScannedCategories(CategorySet categories) {
    if (categories == m_scannedCategories) return;
    m_scannedCategories = std::move(categories);
    emit scannedCategoriesChanged();
}

void AppState::setLastScan(std::optional<TimePoint> date) {
    if (date == m_lastScan) return;
    m_lastScan = date;
    emit lastScanChanged();
}

void AppState::setCleaning(bool cleaning) {
    if (cleaning == m_cleaning) return;
    m_cleaning = cleaning;
    emit cleaningChanged();
}

void AppState::setToast(std::optional<std::string> toast) {
    if (toast == m_toast) return;
    m_toast = std::move(toast);
    emit toastChanged();
}

void AppState::setDisk(const DiskStatus& disk) {
    // No comparison here; every reading is stored and signalled.
    m_disk = disk;
    emit diskChanged();
}

void AppState::replaceItems(DiskCategory category, std::vector<CleanItem> list) {
    // The category's entry is created when it is missing. The version bump marks allItems and
    // selectedItems as stale.
    m_items[category] = std::move(list);
    ++m_itemsVersion;
    emit itemsChanged();
}

void AppState::insertScannedCategory(DiskCategory category) {
    m_scannedCategories.insert(category);
    emit scannedCategoriesChanged();
}

std::int64_t AppState::largeFileMinMB() const { return Settings::largeFileMinMB(*m_deps.settings); }

bool AppState::alertsEnabled() const { return Settings::alertsEnabled(*m_deps.settings); }

void AppState::setLargeFileMinMB(std::int64_t megabytes) {
    // No change signal is sent; readers such as largeFileMinMB pick up the new value at their next
    // call.
    m_deps.settings->setValue(Settings::largeFileMinMBKey, QVariant::fromValue<qlonglong>(megabytes));
}

void AppState::setAlertsEnabled(bool enabled) { m_deps.settings->setValue(Settings::alertsEnabledKey, enabled); }

void AppState::readDisk() { setDisk(m_deps.diskStatus()); }

void AppState::runInBackground(std::function<void()> work, std::function<void()> endStep) {
    m_background.run(std::move(work), std::move(endStep));
}

}  // namespace harrowfen
