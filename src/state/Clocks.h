#pragma once
// The store's monotonic clock, for intervals (notification spacing): setting
// the wall clock back cannot stretch them. Dates the store records or shows
// come from the SystemContext's wall clock.

#include <chrono>
#include <functional>

namespace harrowfen {

using MonotonicTime = std::chrono::steady_clock::time_point;
using MonotonicClock = std::function<MonotonicTime()>;

inline MonotonicClock systemMonotonicClock() {
    return [] { return std::chrono::steady_clock::now(); };
}

}  // namespace harrowfen
