/*
 * Reads CLOCK_BOOTTIME as nanoseconds, falling back to CLOCK_MONOTONIC, which does not count
 * sleep, when that call fails.
 */
#include "platform/BootClock.h"

#include <time.h>

namespace harrowfen::platform {

std::chrono::nanoseconds bootTime() {
    timespec now{};
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace harrowfen::platform
