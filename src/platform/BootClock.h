#pragma once
// A monotonic clock that keeps counting while the machine sleeps (Linux's
// CLOCK_BOOTTIME), for waits meant in real elapsed time.

#include <chrono>

namespace harrowfen::platform {

std::chrono::nanoseconds bootTime();

}  // namespace harrowfen::platform
