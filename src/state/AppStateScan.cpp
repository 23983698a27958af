#include "state/AppState.h"

namespace harrowfen {

void AppState::Dependencies::runDiskScanner(const ScanJob& job) {
    DiskScanner scanner(job.options, job.progress, job.publish, job.system);
    scanner.isCancelled = job.isCancelled;
    scanner.run();
}

void AppState::scan() {
    if (m_scanning) return;
    if (m_deps.launch.demo) return;
    setScanning(true);
    setScannedCategories({});
    setSelection({});
    m_cancelFlag = std::make_shared<CancelFlag>();

    ScanJob job;
    job.system = m_deps.system;
    job.options.largeFileMin = Settings::largeFileMinBytes(*m_deps.settings);
    // The callbacks run on the scanner's thread and only queue small jobs;
    // `this` is used only inside those jobs, which run while the store lives.
    job.progress = [queue = m_background.queue(), this](const std::string& text) {
        queue->post([this, text] { setScanStatus(text); });
    };
    job.publish = [queue = m_background.queue(), this](DiskCategory category, std::vector<CleanItem> list) {
        auto locations = std::make_shared<ListedLocations>();
        recordListedLocations(list, *locations);
        auto delivered = std::make_shared<std::vector<CleanItem>>(std::move(list));
        queue->post([this, category, delivered, locations] {
            rememberListedLocations(std::move(*locations));
            replaceItems(category, std::move(*delivered));
            insertScannedCategory(category);
        });
    };
    // This scan's own flag, whatever the store holds later.
    job.isCancelled = [flag = m_cancelFlag] { return flag->cancelled.load(); };

    runInBackground(
        [job = std::move(job), scanner = m_deps.scanner] {
            // Without a home folder there is nothing to scan; the scan ends at once.
            if (job.system.home.empty() || !scanner) return;
            scanner(job);
        },
        [this] { finishScan(); });
}

void AppState::finishScan() {
    setScanning(false);
    setScanStatus({});
    setLastScan(m_deps.system.now());
    readDisk();
}

}  // namespace harrowfen
