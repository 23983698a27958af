/*
 * Drives one update check at a time: fetching the feed, comparing builds, offering the update,
 * downloading the archive, unpacking and checking it in the background, and staging it. m_busy
 * guards the whole chain; setBusy(true) marks its start, and end() clears it on every outcome,
 * including after staging. m_fetch holds the one request in flight and m_download holds its target
 * file. A staged update keeps its unpacked folder until it is installed, replaced or discarded by
 * the destructor. Installation runs at quit through aboutToQuit, or through the install callback
 * handed to the delegate.
 */
#include "update/FeedUpdateController.h"

#include <QCoreApplication>
#include <QDir>
#include <variant>

#include "platform/MainBundle.h"
#include "platform/Settings.h"
#include "platform/Trash.h"
#include "update/Log.h"
#include "update/UpdateFetch.h"
#include "update/UpdateInstall.h"

namespace harrowfen {

FeedUpdateController::FeedUpdateController(FeedUpdateSetup setup, bool startUpdater, UpdaterDelegate& delegate,
                                           std::unique_ptr<UpdateDialogs> dialogs, QObject* parent)
    : UpdateController(parent),
      m_setup(std::move(setup)),
      m_started(startUpdater),
      m_delegate(delegate),
      m_dialogs(std::move(dialogs)),
      m_background(this, std::make_shared<platform::ThreadRunner>(1), logUpdate) {
    // Keeps every settings read below from dereferencing null.
    if (!m_setup.settings) m_setup.settings = std::make_shared<platform::MemorySettingsStore>();
    if (m_started) removeLeftUpdateFolders(m_setup.bundle);
    if (auto* application = QCoreApplication::instance()) {
        // Installs any staged update as the application quits; installWaitingUpdate() does nothing
        // when no update waits.
        connect(application, &QCoreApplication::aboutToQuit, this, [this] { installWaitingUpdate(); });
    }
}

FeedUpdateController::~FeedUpdateController() {
    // A check of a download still running finishes first; what it posts back is dropped with this object.
    m_background.stop();
    // An unfinished fetch is destroyed with the controller, and a partly written archive file is
    // removed.
    delete m_fetch;
    if (m_download) m_download->remove();
    // An update not installed by now waits for the next download.
    discardStaged();
}

bool FeedUpdateController::canCheck() const { return m_started && !m_busy; }

std::optional<QDateTime> FeedUpdateController::lastChecked() const {
    const QDateTime date = m_setup.settings->value(QLatin1String(kLastCheckedKey)).toDateTime();
    if (!date.isValid()) return std::nullopt;
    return date;
}

void FeedUpdateController::checkInBackground() { startCheck(false); }

void FeedUpdateController::checkByUser() { startCheck(true); }

bool FeedUpdateController::automaticDownloads() const {
    return platform::storedBool(m_setup.settings->value(QLatin1String(kAutomaticDownloadsKey))).value_or(false);
}

void FeedUpdateController::setAutomaticDownloads(bool on) {
    m_setup.settings->setValue(QLatin1String(kAutomaticDownloadsKey), on);
}

void FeedUpdateController::startCheck(bool byUser) {
    if (!canCheck()) return;
    setBusy(true);
    m_lastError.clear();
    if (byUser && m_dialogs) m_dialogs->showChecking();
    FetchLimits limits;
    limits.maxBytes = kUpdateFeedLimit;
    limits.idle = m_setup.idleTimeout;
    limits.total = m_setup.feedTimeout;
    // The feed fetch gets no file to write to, so its data stays in memory for body().
    m_fetch = new UpdateFetch(m_network, m_setup.feed, limits, nullptr, this);
    connect(m_fetch, &UpdateFetch::finished, this, [this, byUser] { feedArrived(byUser); });
}

void FeedUpdateController::feedArrived(bool byUser) {
    UpdateFetch* fetch = m_fetch;
    // deleteLater rather than delete, because this runs from the fetch's own finished signal.
    fetch->deleteLater();
    m_fetch = nullptr;
    // The last-check date is recorded even when the fetch or the parse fails.
    m_setup.settings->setValue(QLatin1String(kLastCheckedKey), QDateTime::currentDateTimeUtc());
    emit lastCheckedChanged();
    if (!fetch->error().isEmpty()) return end(byUser, fetch->error());
    QString error;
    const auto feed = parseUpdateFeed(fetch->body(), m_setup.feed, &error);
    if (!feed) return end(byUser, error);
    const std::int64_t newest =
        m_staged ? std::max(m_staged->feed.build, m_setup.installedBuild) : m_setup.installedBuild;
    if (feed->build <= newest) {
        if (byUser && m_dialogs) m_dialogs->showUpToDate(m_staged ? m_staged->feed.version : m_setup.installedVersion);
        // Being up to date is not an error, so no message is stored or shown.
        return end(false);
    }
    offer(*feed, byUser);
}

void FeedUpdateController::offer(const UpdateFeed& feed, bool byUser) {
    // Only background checks download without asking; a user-started check goes through the dialog
    // when there is one.
    if (!byUser && automaticDownloads()) return download(feed, false);
    if (!m_dialogs) return end(false);
    // The guard makes a late answer harmless when the controller is gone before the user decides.
    m_dialogs->showFound(feed.version, feed.notes, [this, guard = QPointer(this), feed](bool install) {
        if (!guard) return;
        if (install) {
            download(feed, true);
        } else {
            end(false);
        }
    });
}

void FeedUpdateController::download(const UpdateFeed& feed, bool byUser) {
    if (!QDir().mkpath(QString::fromStdString(m_setup.cacheFolder))) {
        return end(byUser, QStringLiteral("The update cannot be saved."));
    }
    // Build 42 downloads to CACHE/Harrowfen-42.download, truncating any earlier attempt at the
    // same build.
    const std::string archive = m_setup.cacheFolder + "/Harrowfen-" + std::to_string(feed.build) + ".download";
    m_download = std::make_unique<QFile>(QString::fromStdString(archive));
    if (!m_download->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        m_download.reset();
        return end(byUser, QStringLiteral("The update cannot be saved."));
    }
    if (byUser && m_dialogs) m_dialogs->showDownloading(0, feed.length);
    FetchLimits limits;
    limits.maxBytes = feed.length;
    // The feed's length is both the ceiling and the exact size the archive must have.
    limits.exactLength = true;
    limits.idle = m_setup.idleTimeout;
    limits.total = m_setup.downloadTimeout;
    m_fetch = new UpdateFetch(m_network, feed.archive, limits, m_download.get(), this);
    if (byUser && m_dialogs) {
        // Progress reaches the dialog only for user-started downloads.
        connect(m_fetch, &UpdateFetch::progress, this,
                [this](std::int64_t received, std::int64_t total) { m_dialogs->showDownloading(received, total); });
    }
    connect(m_fetch, &UpdateFetch::finished, this,
            [this, feed, byUser, archive] { archiveArrived(feed, byUser, archive); });
}

void FeedUpdateController::archiveArrived(const UpdateFeed& feed, bool byUser, const std::string& archive) {
    const QString fetchError = m_fetch->error();
    m_fetch->deleteLater();
    m_fetch = nullptr;
    // Flushing before close catches a write error that close() would not report.
    const bool saved = m_download->flush();
    m_download->close();
    m_download.reset();
    if (!fetchError.isEmpty() || !saved) {
        platform::deleteTree(archive);
        return end(byUser, fetchError.isEmpty() ? QStringLiteral("The update cannot be saved.") : fetchError);
    }
    using Result = std::variant<PreparedUpdate, QString>;
    // The result starts as an unpack error, so it stays a refusal unless prepareUpdate() replaces
    // it.
    auto result = std::make_shared<Result>(QStringLiteral("The update cannot be unpacked."));
    // The background work captures only copies, and its completion is dropped when the controller
    // goes first (see the destructor).
    m_background.run([result, feed, archive, key = m_setup.publicKey,
                      bundle = m_setup.bundle] { *result = prepareUpdate(archive, feed, key, bundle); },
                     [this, feed, byUser, result] { prepared(feed, byUser, *result); });
}

void FeedUpdateController::prepared(const UpdateFeed& feed, bool byUser,
                                    const std::variant<PreparedUpdate, QString>& result) {
    if (const auto* error = std::get_if<QString>(&result)) return end(byUser, *error);
    const auto& update = std::get<PreparedUpdate>(result);
    // A newer update replaces an older staged one, whose unpacked folder is removed first.
    discardStaged();
    m_staged = Staged{update, feed};
    if (byUser && m_dialogs) m_dialogs->closeDialogs();
    // The check ends before the announcement, so canCheck() is true again while the update waits.
    end(false);
    m_delegate.updateWillInstallOnQuit(UpdateDescription{feed.version}, [guard = QPointer(this)] {
        if (guard) guard->installAndRelaunch();
    });
}

bool FeedUpdateController::installWaitingUpdate() {
    if (!m_staged) return false;
    // Moving the staged update out before the exchange means a second call, such as aboutToQuit
    // after installAndRelaunch(), finds nothing to install.
    const Staged staged = std::move(*m_staged);
    m_staged.reset();
    if (auto error = exchangeBundles(staged.update.bundle, m_setup.bundle, staged.update.folder)) {
        qCDebug(logUpdate) << "the downloaded update could not be installed:" << *error;
        m_lastError = *error;
        // A failed exchange leaves nothing staged and removes the unpacked folder, so the next
        // check must download again.
        platform::deleteTree(staged.update.folder);
        return false;
    }
    return true;
}

void FeedUpdateController::installAndRelaunch() {
    if (!m_staged) return;
    if (!installWaitingUpdate()) {
        if (m_dialogs) m_dialogs->showError(m_lastError);
        return;
    }
    // Without relaunchAndQuit the bundles are exchanged but the program keeps running.
    if (m_setup.relaunchAndQuit) m_setup.relaunchAndQuit(platform::executableInBundle(m_setup.bundle));
}

void FeedUpdateController::end(bool byUser, const QString& error) {
    if (!error.isEmpty()) {
        qCDebug(logUpdate) << "the update check ended without an update:" << error;
        m_lastError = error;
        // Errors of background checks are only logged and kept in lastError().
        if (byUser && m_dialogs) m_dialogs->showError(error);
    }
    setBusy(false);
    emit checkEnded();
}

void FeedUpdateController::setBusy(bool busy) {
    // canCheckChanged() is emitted only on a real change.
    if (m_busy == busy) return;
    m_busy = busy;
    emit canCheckChanged();
}

void FeedUpdateController::discardStaged() {
    if (!m_staged) return;
    platform::deleteTree(m_staged->update.folder);
    m_staged.reset();
}

}  // namespace harrowfen
