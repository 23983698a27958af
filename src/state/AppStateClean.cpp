#include <atomic>
#include <memory>

#include "platform/FileStat.h"
#include "state/AppState.h"
#include "state/CleanMessage.h"
#include "state/LastCopies.h"

namespace harrowfen {

namespace {

const char* const kDemoNotice = "Demo mode \u2014 nothing was deleted.";

// A copy that still holds its bytes: a file, not a link that may lead to the
// very copy being removed.
bool copyIsOnDisk(const std::string& path) {
    const std::optional<platform::FileStat> info = platform::statNoFollow(path);
    return info && info->type == platform::FileType::regular;
}

std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

// What the background work hands back: plain values only.
struct CleanRun {
    CleanOutcome outcome;
    std::int64_t availableAfter = 0;
    // Items done so far, and whether a report of it waits on the main queue:
    // a long clean queues one report at a time, not one per item.
    std::atomic<std::size_t> done = 0;
    std::atomic<bool> reportQueued = false;
};

}  // namespace

void AppState::rememberListedLocations(ListedLocations locations) {
    for (auto& [path, location] : locations) m_listedLocations.insert_or_assign(path, std::move(location));
}

void AppState::clean(const std::vector<CleanItem>& items, bool permanently) {
    if (m_deps.launch.demo) {
        setToast(std::string(kDemoNotice));
        return;
    }
    if (items.empty() || m_cleaning) return;

    LastCopyPlan plan = protectLastCopies(items, this->items(DiskCategory::duplicates), copyIsOnDisk);
    if (plan.kept.empty()) {
        setToast(joinedLines(plan.notes));
        return;
    }
    setCleaning(true);
    const std::int64_t availableBefore = m_deps.diskStatus().available;

    const std::size_t total = plan.kept.size();
    setCleanProgress({0, total});
    m_cleanStop = std::make_shared<CancelFlag>();

    CleanTools tools = CleanTools::of(m_deps.system, m_deps.cleanSeams);
    // Only the records the work needs travel to its thread.
    ListedLocations listed;
    const auto pass = [&](const std::string& path) {
        if (const auto it = m_listedLocations.find(path); it != m_listedLocations.end()) listed.insert(*it);
    };
    for (const CleanItem& item : plan.kept)
        if (item.action.kind == CleanAction::Kind::trash) pass(item.action.payload);
    for (const auto& [id, keptCopy] : plan.keptCopyOf) pass(keptCopy);

    auto run = std::make_shared<CleanRun>();
    CleanGuards guards;
    guards.keptCopyOf = std::move(plan.keptCopyOf);
    guards.stopped = [flag = m_cleanStop] { return flag->cancelled.load(); };
    // Runs on the clean's thread and only queues a small job; `this` is used
    // only inside it, which runs while the store lives.
    guards.progress = [queue = m_background.queue(), run, total, this](std::size_t done) {
        run->done = done;
        if (run->reportQueued.exchange(true)) return;
        queue->post([this, run, total] {
            run->reportQueued = false;
            if (m_cleaning) setCleanProgress({run->done, total});
        });
    };
    runInBackground(
        [run, kept = cleaningOrder(std::move(plan.kept)), permanently, tools = std::move(tools),
         listed = std::move(listed), guards = std::move(guards), diskStatus = m_deps.diskStatus] {
            run->outcome = performCleanActions(kept, permanently, tools, listed, guards);
            run->availableAfter = diskStatus().available;
        },
        [this, run, notes = std::move(plan.notes), availableBefore] {
            finishClean(run->outcome, availableBefore, run->availableAfter, notes);
        });
}

void AppState::setCleanProgress(CleanProgress progress) {
    if (progress == m_cleanProgress) return;
    m_cleanProgress = progress;
    emit cleanProgressChanged();
}

void AppState::stopClean() {
    if (m_cleaning) m_cleanStop->cancelled.store(true);
}

void AppState::finishClean(const CleanOutcome& outcome, std::int64_t availableBefore, std::int64_t availableAfter,
                           const std::vector<std::string>& notes) {
    reconcile({outcome.removedIds.begin(), outcome.removedIds.end()}, outcome.removedPaths);
    readDisk();
    refreshDiskSoon();
    setCleanProgress({});
    setCleaning(false);

    CleanTally tally;
    tally.removed = outcome.removedIds.size();
    tally.availableBefore = availableBefore;
    tally.availableAfter = availableAfter;
    tally.bytesSentToTrash = outcome.bytesSentToTrash;
    tally.notReached = outcome.notReached;
    tally.deletedForGood = outcome.deletedForGood;
    tally.trashEmptiedInPart = outcome.trashEmptiedInPart;
    tally.messages = outcome.failures;
    tally.messages.insert(tally.messages.end(), notes.begin(), notes.end());
    setToast(cleanResultMessage(tally));
    // A Trash emptied in part stays listed with what it still holds.
    if (outcome.bytesSentToTrash >= 1 || outcome.trashPartlyEmptied) refreshTrashItem();
}

}  // namespace harrowfen
