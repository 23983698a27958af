#pragma once
// The update controller that reads a signed feed (see UpdateFeed.h): checks
// in the background or at the user's request, downloads a newer build into
// the cache folder, checks its length, SHA-256 and Ed25519 signature, unpacks
// it beside the installed bundle and checks the bundle it holds; only then
// does it announce the update. The installed bundle is exchanged for the new
// one when the program quits, or at once by the announced install operation.
// Nothing from a download runs, and nothing of the installed bundle changes,
// before every check has passed. Main thread only.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QUrl>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/Background.h"
#include "platform/Settings.h"
#include "update/UpdateController.h"
#include "update/UpdateDialogs.h"
#include "update/UpdateFeed.h"
#include "update/UpdateInstall.h"

namespace harrowfen {

class UpdateFetch;

struct FeedUpdateSetup {
    QUrl feed;                                           // an allowed update address
    QByteArray publicKey;                                // raw Ed25519 key, 32 bytes
    std::string bundle;                                  // the installed bundle
    QString installedVersion;                            // its display version
    std::int64_t installedBuild = 0;                     // its build number
    std::string cacheFolder;                             // downloads go here (made when missing)
    std::chrono::milliseconds idleTimeout{30000};        // a request without any data for this long fails
    std::chrono::milliseconds feedTimeout{60000};        // the whole feed request
    std::chrono::milliseconds downloadTimeout{3600000};  // the whole archive download
    // The program's settings, where the automatic-download choice and the last-check date are kept
    // (in memory when none is given).
    std::shared_ptr<platform::SettingsStore> settings;
    // Starts the installed bundle's executable once this process has gone, then ends the program.
    std::function<void(const std::string& executable)> relaunchAndQuit;
};

class FeedUpdateController : public UpdateController {
    Q_OBJECT
public:
    static constexpr const char* kAutomaticDownloadsKey = "updates.automaticDownloads";
    static constexpr const char* kLastCheckedKey = "updates.lastChecked";

    // `dialogs` may be null: a user-started check then shows nothing.
    FeedUpdateController(FeedUpdateSetup setup, bool startUpdater, UpdaterDelegate& delegate,
                         std::unique_ptr<UpdateDialogs> dialogs, QObject* parent = nullptr);
    ~FeedUpdateController() override;

    bool canCheck() const override;
    std::optional<QDateTime> lastChecked() const override;
    void checkInBackground() override;
    void checkByUser() override;
    bool automaticDownloads() const override;
    void setAutomaticDownloads(bool on) override;

    // Exchanges the bundles when an update waits; run when the program quits.
    // True when an update was installed.
    bool installWaitingUpdate();
    // installWaitingUpdate(), then the relaunch; the announced install operation.
    void installAndRelaunch();

    // Why the last check or download failed; empty when it did not.
    const QString& lastError() const { return m_lastError; }

signals:
    // A check has ended: nothing found, found (and, when downloaded, announced), or failed.
    void checkEnded();

private:
    struct Staged {
        PreparedUpdate update;
        UpdateFeed feed;
    };

    void startCheck(bool byUser);
    void feedArrived(bool byUser);
    void offer(const UpdateFeed& feed, bool byUser);
    void download(const UpdateFeed& feed, bool byUser);
    void archiveArrived(const UpdateFeed& feed, bool byUser, const std::string& archive);
    void prepared(const UpdateFeed& feed, bool byUser, const std::variant<PreparedUpdate, QString>& result);
    void end(bool byUser, const QString& error = {});
    void setBusy(bool busy);
    void discardStaged();

    FeedUpdateSetup m_setup;
    bool m_started;
    UpdaterDelegate& m_delegate;
    std::unique_ptr<UpdateDialogs> m_dialogs;
    QNetworkAccessManager m_network;
    QPointer<UpdateFetch> m_fetch;
    std::unique_ptr<QFile> m_download;
    // Checks and unpacks a download; the controller waits for it when it goes.
    platform::BackgroundWork m_background;
    bool m_busy = false;
    QString m_lastError;
    std::optional<Staged> m_staged;
};

}  // namespace harrowfen
