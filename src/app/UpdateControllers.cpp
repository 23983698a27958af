/*
 * Builds the update controller the program runs with. The bundle's Info.plist feed address and
 * public key are parsed, and the controller gets them, and starts checking, only when every
 * condition holds. The factory reads the main bundle each time it is called and gives each
 * controller a fresh update window.
 */
#include "app/UpdateControllers.h"

#include <QCoreApplication>

#include "app/BundleRename.h"
#include "app/FeedUpdateController.h"
#include "app/UpdateSignature.h"
#include "app/UpdateWindow.h"
#include "app/Updater.h"
#include "platform/Settings.h"

namespace harrowfen {

// An empty cache home gives an empty folder, which makes the controller unusable; "/c" gives
// "/c/Harrowfen/updates".
std::string updateCacheFolder(const std::string& cacheHome) {
    return cacheHome.empty() ? std::string() : cacheHome + "/Harrowfen/updates";
}

std::unique_ptr<UpdateController> makeUpdateController(bool startUpdater, UpdaterDelegate& delegate,
                                                       std::unique_ptr<UpdateDialogs> dialogs,
                                                       const platform::MainBundle& bundle,
                                                       const std::string& cacheFolder) {
    const auto& info = bundle.info;
    const auto publicKey = info.updatePublicKey ? parseUpdatePublicKey(*info.updatePublicKey) : std::nullopt;
    const QUrl feed = info.updateFeed ? QUrl(QString::fromStdString(*info.updateFeed), QUrl::StrictMode) : QUrl();
    // If any of the four conditions fails, the setup keeps an empty feed and key, and the
    // controller never starts.
    const bool usable = bundle.runsFromBundle && publicKey && isAllowedUpdateAddress(feed) && !cacheFolder.empty();
    FeedUpdateSetup setup;
    if (usable) {
        setup.feed = feed;
        setup.publicKey = *publicKey;
    }
    setup.bundle = bundle.location;
    setup.installedVersion = Updater::version(bundle);
    // A missing or unparsable build number counts as 0.
    setup.installedBuild = info.buildVersion ? parseBuildNumber(*info.buildVersion).value_or(0) : 0;
    setup.cacheFolder = cacheFolder;
    setup.openSettings = platform::openSettings;
    // The relaunch is started first; only then is the event loop told to quit.
    setup.relaunchAndQuit = [](const std::string& executable) {
        BundleRename::startRelaunch(executable);
        QCoreApplication::quit();
    };
    return std::make_unique<FeedUpdateController>(std::move(setup), startUpdater && usable, delegate,
                                                  std::move(dialogs));
}

UpdateControllerFactory programUpdateControllers(const std::string& cacheFolder) {
    return [cacheFolder](bool startUpdater, UpdaterDelegate& delegate) {
        const platform::MainBundle& bundle = platform::mainBundle();
        return makeUpdateController(startUpdater, delegate, std::make_unique<UpdateWindow>(Updater::version(bundle)),
                                    bundle, cacheFolder);
    };
}

}  // namespace harrowfen
