#pragma once
// The kernel's memory figures: /proc/meminfo, /proc/pressure/memory and the
// installed memory. Parsing is pure (over the file's text); the readers only
// fetch the text, from a /proc root that tests replace with a fixture folder.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace harrowfen::platform {

// The /proc/meminfo fields Harrowfen uses, in bytes (the file's kB x 1024,
// saturating). A field that is missing or not a number is 0.
struct MeminfoCounters {
    std::uint64_t memTotal = 0;
    std::uint64_t memFree = 0;
    std::uint64_t buffers = 0;
    std::uint64_t cached = 0;
    std::uint64_t anonPages = 0;
    std::uint64_t kernelStack = 0;
    std::uint64_t pageTables = 0;
    std::uint64_t sUnreclaim = 0;
    std::uint64_t zswap = 0;
    std::uint64_t swapTotal = 0;
    std::uint64_t swapFree = 0;
    bool operator==(const MeminfoCounters&) const = default;
};

MeminfoCounters parseMeminfo(std::string_view text);

// The avg10 figures (percent of the last 10 s) of the "some" and "full" lines
// of a pressure-stall file; each none when its line is missing or not a finite
// number.
struct PressureAverages {
    std::optional<double> someAvg10;
    std::optional<double> fullAvg10;
};

PressureAverages parsePressure(std::string_view text);

// Text of `procRoot`/meminfo and `procRoot`/pressure/memory; none when unreadable
// (pressure-stall information needs a kernel built with it).
std::optional<std::string> readMeminfoText(const std::string& procRoot = "/proc");
std::optional<std::string> readMemoryPressureText(const std::string& procRoot = "/proc");

// Installed memory: physical pages x page size; 0 when unknown.
std::uint64_t physicalMemory();

}  // namespace harrowfen::platform
