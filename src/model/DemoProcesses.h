#pragma once
// Demo mode's sample of a busy developer machine under elevated memory
// pressure: the memory figures and six application groups the process monitor
// shows instead of the real machine.

#include <vector>

#include "model/Models.h"
#include "model/SystemStatus.h"

namespace harrowfen::Demo {

// 16 GiB installed, elevated pressure. Built once; never changes.
const MemStats& memory();

// Xcode, Google Chrome, Slack, node, Simulator, Music: largest total first.
// Each process belongs to the current user (getuid at the time of the call),
// has parent 1, 9,000 s of running time and is its own responsible process.
// Made afresh on every call. Group ids are the plain names; members keep
// their listed order (not sorted by memory).
std::vector<ProcGroup> processGroups();

}  // namespace harrowfen::Demo
