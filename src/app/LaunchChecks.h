#pragma once
// When the main window's content comes on screen, a background update check
// starts only for a run that updates, whose stored setting allows the check at
// launch, and that does not show sample data.

namespace harrowfen {

constexpr bool checksForUpdatesAtLaunch(bool runsUpdates, bool checksOnLaunch, bool demo) {
    return runsUpdates && checksOnLaunch && !demo;
}

}  // namespace harrowfen
