/*
 * Builds the program's update controller from the main bundle's facts. It checks in turn that the
 * program runs from a bundle whose Info.plist names an allowed feed and a valid public key, and
 * that a cache folder is known, then hands a FeedUpdateSetup to a FeedUpdateController. A refused
 * setup still yields a controller, which is never started. The factory from
 * programUpdateControllers captures the bundle, cache folder, settings and dialog factory once,
 * and makes fresh dialogs and a fresh controller on each call.
 */
#include "update/UpdateControllers.h"

#include <QCoreApplication>

#include "update/BundleRename.h"
#include "update/FeedUpdateController.h"
#include "update/Log.h"
#include "update/UpdateSignature.h"
#include "update/Updater.h"

namespace harrowfen {

std::string updateCacheFolder(const std::string& cacheHome) {
    // An empty cacheHome yields an empty folder, which makeUpdateController treats as a refusal;
    // "/home/u/.cache" gives "/home/u/.cache/Harrowfen/updates".
    return cacheHome.empty() ? std::string() : cacheHome + "/Harrowfen/updates";
}

std::unique_ptr<UpdateController> makeUpdateController(bool startUpdater, UpdaterDelegate& delegate,
                                                       std::unique_ptr<UpdateDialogs> dialogs,
                                                       const platform::MainBundle& bundle,
                                                       const std::string& cacheFolder,
                                                       std::shared_ptr<platform::SettingsStore> settings) {
    const auto& info = bundle.info;
    // An absent key and one that fails to parse both leave publicKey empty, so a single refusal
    // below covers both.
    const auto publicKey = info.updatePublicKey ? parseUpdatePublicKey(*info.updatePublicKey) : std::nullopt;
    // StrictMode makes malformed feed text an invalid QUrl, which isAllowedUpdateAddress then
    // rejects.
    const QUrl feed = info.updateFeed ? QUrl(QString::fromStdString(*info.updateFeed), QUrl::StrictMode) : QUrl();
    // The first failing condition in this chain gives the logged reason; any one of them turns
    // updates off.
    const char* refusal = !bundle.runsFromBundle          ? "the program does not run from a bundle"
                          : !info.updateFeed              ? "the bundle names no update feed"
                          : !isAllowedUpdateAddress(feed) ? "the update feed's address is not allowed"
                          : !publicKey                    ? "the bundle holds no valid update key"
                          : cacheFolder.empty()           ? "no cache folder is known for downloads"
                                                          : nullptr;
    const bool usable = refusal == nullptr;
    // The reason is logged only when updates were asked for, so a run that never starts the
    // updater stays quiet.
    if (startUpdater && refusal) qCDebug(logUpdate) << "updates are off:" << refusal;
    FeedUpdateSetup setup;
    // Feed and key are filled only when usable; otherwise they keep their defaults and the
    // controller is told below not to start.
    if (usable) {
        setup.feed = feed;
        setup.publicKey = *publicKey;
    }
    setup.bundle = bundle.location;
    setup.installedVersion = Updater::version(bundle);
    // A missing or non-numeric build version counts as build 0; "12a" gives 0.
    setup.installedBuild = info.buildVersion ? parseBuildNumber(*info.buildVersion).value_or(0) : 0;
    setup.cacheFolder = cacheFolder;
    setup.settings = std::move(settings);
    // For an immediate install, the relaunch is started before the application is asked to quit.
    setup.relaunchAndQuit = [](const std::string& executable) {
        BundleRename::startRelaunch(executable);
        QCoreApplication::quit();
    };
    // The controller starts only when it was both asked to and the setup is usable.
    return std::make_unique<FeedUpdateController>(std::move(setup), startUpdater && usable, delegate,
                                                  std::move(dialogs));
}

UpdateControllerFactory programUpdateControllers(const platform::SystemContext& context,
                                                 std::shared_ptr<platform::SettingsStore> settings,
                                                 UpdateDialogsFactory makeDialogs) {
    return [bundle = context.bundle, cacheFolder = updateCacheFolder(context.cacheHome), settings = std::move(settings),
            makeDialogs = std::move(makeDialogs)](bool startUpdater, UpdaterDelegate& delegate) {
        // Dialogs are made per controller with the running version; an empty factory gives null
        // dialogs.
        std::unique_ptr<UpdateDialogs> dialogs = makeDialogs ? makeDialogs(Updater::version(bundle)) : nullptr;
        return makeUpdateController(startUpdater, delegate, std::move(dialogs), bundle, cacheFolder, settings);
    };
}

}  // namespace harrowfen
