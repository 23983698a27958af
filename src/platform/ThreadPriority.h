#pragma once

namespace harrowfen::platform {

// Lowers the calling thread's scheduling priority (nice +10) for background
// work that must not compete with the user interface; the tools it starts
// inherit it. Does nothing when the system refuses.
void lowerCurrentThreadPriority();

}  // namespace harrowfen::platform
