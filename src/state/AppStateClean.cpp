#include "state/AppState.h"

namespace harrowfen {

// Cleaning is built in its own change; until then a clean removes nothing.
void AppState::clean(const std::vector<CleanItem>& items, bool permanently) {
    (void)items;
    (void)permanently;
}

}  // namespace harrowfen
