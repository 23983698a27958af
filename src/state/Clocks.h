#pragma once
// The two clocks the store reads: the wall clock for dates it records or shows
// (the scan time, the sample items' dates) and a monotonic clock for intervals
// (notification spacing), which setting the wall clock back cannot stretch.

#include <chrono>
#include <functional>

#include "model/Models.h"

namespace harrowfen {

using MonotonicTime = std::chrono::steady_clock::time_point;

struct Clocks {
    std::function<TimePoint()> now;
    std::function<MonotonicTime()> monotonic;

    static Clocks system() {
        return {[] { return std::chrono::system_clock::now(); }, [] { return std::chrono::steady_clock::now(); }};
    }
};

}  // namespace harrowfen
