#pragma once
// The update controller the program runs with.

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "platform/MainBundle.h"
#include "platform/Settings.h"
#include "platform/SystemContext.h"
#include "update/UpdateController.h"
#include "update/UpdateDialogs.h"

namespace harrowfen {

// Where downloads wait for their checks: `cacheHome`/Harrowfen/updates
// (`cacheHome`: $XDG_CACHE_HOME when absolute, else ~/.cache); empty when
// `cacheHome` is empty.
std::string updateCacheFolder(const std::string& cacheHome);

// The feed-reading controller, started when `startUpdater` and `bundle` is a
// bundle whose Info.plist holds an allowed feed address and a valid public key
// (and `cacheFolder` is known); otherwise it is never started: can-check stays
// false and nothing is fetched. A waiting update
// installs when the application quits; its immediate install relaunches the
// program and quits. `dialogs` serve user-started checks (may be null). Its
// choices are kept in `settings` (in memory when null).
std::unique_ptr<UpdateController> makeUpdateController(bool startUpdater, UpdaterDelegate& delegate,
                                                       std::unique_ptr<UpdateDialogs> dialogs,
                                                       const platform::MainBundle& bundle,
                                                       const std::string& cacheFolder,
                                                       std::shared_ptr<platform::SettingsStore> settings = nullptr);

// Makes the windows of a user-started check, given the running version.
using UpdateDialogsFactory = std::function<std::unique_ptr<UpdateDialogs>(const QString& installedVersion)>;

// What the program makes its Updater with: makeUpdateController for the
// bundle and cache folder of `context`, keeping its choices in the program's
// `settings`, with `makeDialogs` for user-started checks (may be empty: no
// dialogs).
UpdateControllerFactory programUpdateControllers(const platform::SystemContext& context,
                                                 std::shared_ptr<platform::SettingsStore> settings,
                                                 UpdateDialogsFactory makeDialogs);

}  // namespace harrowfen
