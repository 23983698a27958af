#pragma once
// The update controller the program runs with.

#include <memory>

#include "app/UpdateController.h"
#include "app/UpdateDialogs.h"
#include "platform/MainBundle.h"

namespace harrowfen {

// The feed-reading controller when `bundle` is a bundle whose Info.plist holds
// an allowed feed address and a valid public key; otherwise one that never
// checks (can-check stays false). A waiting update installs when the
// application quits; its immediate install relaunches the program and quits.
std::unique_ptr<UpdateController> makeUpdateController(bool startUpdater, UpdaterDelegate& delegate,
                                                       std::unique_ptr<UpdateDialogs> dialogs,
                                                       const platform::MainBundle& bundle = platform::mainBundle());

}  // namespace harrowfen
