#include "app/UpdateControllers.h"

#include <QCoreApplication>
#include <cstdlib>

#include "app/BundleRename.h"
#include "app/FeedUpdateController.h"
#include "app/UpdateSignature.h"
#include "app/Updater.h"
#include "platform/Home.h"
#include "platform/Settings.h"

namespace harrowfen {

namespace {

// For a program without a usable feed: nothing to check, ever.
class IdleUpdateController : public UpdateController {
public:
    bool canCheck() const override { return false; }
    std::optional<QDateTime> lastChecked() const override { return std::nullopt; }
    void checkInBackground() override {}
    void checkByUser() override {}
    bool automaticDownloads() const override {
        return platform::storedBool(
                   platform::openSettings()->value(QLatin1String(FeedUpdateController::kAutomaticDownloadsKey)))
            .value_or(false);
    }
    void setAutomaticDownloads(bool on) override {
        auto settings = platform::openSettings();
        settings->setValue(QLatin1String(FeedUpdateController::kAutomaticDownloadsKey), on);
        settings->sync();
    }
};

// $XDG_CACHE_HOME/Harrowfen/updates, else ~/.cache/Harrowfen/updates.
std::string updateCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && cache[0] == '/') return std::string(cache) + "/Harrowfen/updates";
    const std::string home = platform::homeFolder();
    return home.empty() ? std::string() : home + "/.cache/Harrowfen/updates";
}

}  // namespace

std::unique_ptr<UpdateController> makeUpdateController(bool startUpdater, UpdaterDelegate& delegate,
                                                       std::unique_ptr<UpdateDialogs> dialogs,
                                                       const platform::MainBundle& bundle) {
    const auto& info = bundle.info;
    const auto publicKey = info.updatePublicKey ? parseUpdatePublicKey(*info.updatePublicKey) : std::nullopt;
    const QUrl feed = info.updateFeed ? QUrl(QString::fromStdString(*info.updateFeed), QUrl::StrictMode) : QUrl();
    const std::string cache = updateCacheFolder();
    if (!bundle.runsFromBundle || !publicKey || !isAllowedUpdateAddress(feed) || cache.empty()) {
        return std::make_unique<IdleUpdateController>();
    }
    FeedUpdateSetup setup;
    setup.feed = feed;
    setup.publicKey = *publicKey;
    setup.bundle = bundle.location;
    setup.installedVersion = Updater::version(bundle);
    setup.installedBuild = info.buildVersion ? parseBuildNumber(*info.buildVersion).value_or(0) : 0;
    setup.cacheFolder = cache;
    setup.openSettings = platform::openSettings;
    setup.relaunchAndQuit = [](const std::string& executable) {
        BundleRename::startRelaunch(executable);
        QCoreApplication::quit();
    };
    return std::make_unique<FeedUpdateController>(std::move(setup), startUpdater, delegate, std::move(dialogs));
}

}  // namespace harrowfen
