/*
 * Parses /proc/meminfo and pressure-stall text into plain numbers, and reads those files below a
 * given root. parseMeminfo splits each line at its first colon, maps known keys to counter fields
 * through fieldFor, and converts values with kilobytesValue. parsePressure keeps the avg10 figure
 * of the "some" and "full" lines. physicalMemory multiplies sysconf's page count by the page size,
 * saturating like the kilobyte conversion.
 */
#include "platform/MemoryInfo.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "platform/TextFile.h"
#include "platform/TextParts.h"

namespace harrowfen::platform {

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

// "   123 kB" -> bytes; none when the digits are missing or followed by anything
// but an optional "kB". Values too large for 64 bits saturate.
std::optional<std::uint64_t> kilobytesValue(std::string_view text) {
    text = trimmed(text);
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0) return std::nullopt;
    std::string_view unit = trimmed(text.substr(digits));
    if (!unit.empty() && unit != "kB") return std::nullopt;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + digits, value);
    (void)end;
    // A digit run past 64 bits, such as thirty nines, saturates to the maximum instead of failing.
    if (error == std::errc::result_out_of_range) return kMax;
    if (error != std::errc()) return std::nullopt;
    // "2048 kB" gives 2097152. Any value above kMax / 1024 saturates rather than wrapping.
    return value > kMax / 1024 ? kMax : value * 1024;
}

// Keys must match exactly; any other key yields null and its line is ignored.
std::uint64_t* fieldFor(MeminfoCounters& counters, std::string_view key) {
    if (key == "MemTotal") return &counters.memTotal;
    if (key == "MemFree") return &counters.memFree;
    if (key == "Buffers") return &counters.buffers;
    if (key == "Cached") return &counters.cached;
    if (key == "AnonPages") return &counters.anonPages;
    if (key == "KernelStack") return &counters.kernelStack;
    if (key == "PageTables") return &counters.pageTables;
    if (key == "SUnreclaim") return &counters.sUnreclaim;
    if (key == "Zswap") return &counters.zswap;
    if (key == "SwapTotal") return &counters.swapTotal;
    if (key == "SwapFree") return &counters.swapFree;
    return nullptr;
}

}  // namespace

MeminfoCounters parseMeminfo(std::string_view text) {
    MeminfoCounters counters;
    forEachLine(text, [&](std::string_view line) {
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return;
        std::uint64_t* field = fieldFor(counters, line.substr(0, colon));
        if (!field) return;
        // A value that does not parse leaves the field as it was, 0 or an earlier line's value;
        // with a repeated key the last valid line wins.
        if (auto value = kilobytesValue(line.substr(colon + 1))) *field = *value;
    });
    return counters;
}

PressureAverages parsePressure(std::string_view text) {
    PressureAverages result;
    forEachLine(text, [&](std::string_view line) {
        std::optional<double>* target = nullptr;
        // The trailing space in each prefix keeps a line such as "something" from matching.
        if (line.starts_with("some "))
            target = &result.someAvg10;
        else if (line.starts_with("full "))
            target = &result.fullAvg10;
        else
            return;
        constexpr std::string_view key = "avg10=";
        std::size_t at = line.find(key);
        if (at == std::string_view::npos) return;
        std::string_view number = line.substr(at + key.size());
        // The number ends at the next space: "some avg10=1.50 avg60=2.00" gives "1.50".
        number = number.substr(0, number.find(' '));
        double value = 0;
        auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        // Trailing characters, NaN and infinity are rejected, leaving the field as it was.
        if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return;
        *target = value;
    });
    return result;
}

std::optional<std::string> readMeminfoText(const std::string& procRoot) { return readTextFile(procRoot + "/meminfo"); }

std::optional<std::string> readMemoryPressureText(const std::string& procRoot) {
    return readTextFile(procRoot + "/pressure/memory");
}

std::uint64_t physicalMemory() {
    long pages = ::sysconf(_SC_PHYS_PAGES);
    long pageSize = ::sysconf(_SC_PAGESIZE);
    // sysconf gives -1 when a figure is unknown; 0 then stands for unknown.
    if (pages <= 0 || pageSize <= 0) return 0;
    auto p = static_cast<std::uint64_t>(pages);
    auto s = static_cast<std::uint64_t>(pageSize);
    // A product past 64 bits saturates to kMax.
    return p > kMax / s ? kMax : p * s;
}

}  // namespace harrowfen::platform
