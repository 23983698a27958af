#pragma once
// Demo mode's sample of a busy developer machine under elevated memory
// pressure: the memory figures and six application groups the process monitor
// shows instead of the real machine.

#include <cstdint>
#include <vector>

#include "model/Models.h"
#include "model/SystemStatus.h"

namespace harrowfen::Demo {

// 16 GiB installed, elevated pressure. Built once; never changes.
const MemStats& memory();

// Xcode, Google Chrome, Slack, node, Simulator, Music: largest total first.
// Each process belongs to the user `uid` (the current user: so that demo
// processes look quittable, and quitting them is refused as demo mode), has
// parent 1, 9,000 s of running time and is its own responsible process.
// Made afresh on every call. Group ids are the plain names; members keep
// their listed order (not sorted by memory).
std::vector<ProcGroup> processGroups(std::uint32_t uid);

}  // namespace harrowfen::Demo
