#pragma once
// Identifiers handed to the simulator tool. They come from folder names and
// from the tool's own output, so they are checked where an item is made and
// again right before the tool runs: a value that looks like one of the tool's
// keywords or options ("booted", "all", "--help") must never reach it.

#include <string_view>

namespace harrowfen {

// A device identifier: UUID form, 8-4-4-4-12 hexadecimal digits (either case).
bool isSimulatorDeviceId(std::string_view udid);

// A runtime identifier: non-empty and not starting with "-".
bool isSimulatorRuntimeId(std::string_view identifier);

}  // namespace harrowfen
