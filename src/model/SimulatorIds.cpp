/*
 * Checks identifiers before they go to the simulator tool: a strict UUID shape for devices, a
 * loose rule for runtimes.
 */
#include "model/SimulatorIds.h"

namespace harrowfen {

bool isSimulatorDeviceId(std::string_view udid) {
    if (udid.size() != 36) return false;
    for (std::size_t i = 0; i < udid.size(); ++i) {
        const char c = udid[i];
        // Hyphens at 8, 13, 18 and 23 give the 8-4-4-4-12 groups, since 36 is 32 digits plus 4
        // hyphens.
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

bool isSimulatorRuntimeId(std::string_view identifier) { return !identifier.empty() && identifier.front() != '-'; }

}  // namespace harrowfen
