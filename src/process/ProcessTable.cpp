#include "process/ProcessTable.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <ctime>
#include <limits>

#include <QByteArray>
#include <QDebug>

#include "platform/MemoryInfo.h"
#include "platform/TextParts.h"
#include "process/Log.h"

namespace harrowfen::ProcessTable {

namespace {

constexpr std::size_t kFieldCount = 7;
constexpr std::int64_t kSecondsPerDay = 86'400;

template <typename T>
constexpr std::int64_t minOf() {
    return static_cast<std::int64_t>(std::numeric_limits<T>::min());
}
template <typename T>
constexpr std::int64_t maxOf() {
    return static_cast<std::int64_t>(std::numeric_limits<T>::max());
}

}  // namespace

Readers Readers::system(std::uint32_t currentUid) {
    // Unreadable meminfo: assume swap, and read the full figure.
    const auto meminfo = platform::readMeminfoText();
    return system(currentUid, !meminfo || platform::parseMeminfo(*meminfo).swapTotal > 0);
}

Readers Readers::system(std::uint32_t currentUid, bool swapConfigured) {
    Readers readers;
    readers.executablePath = [](std::int32_t pid) { return platform::executablePath(pid); };
    if (swapConfigured)
        readers.footprint = [](std::int32_t pid) { return platform::footprint(pid); };
    else
        readers.footprint = [](std::int32_t pid) { return platform::anonymousResident(pid); };
    readers.procStat = [](std::int32_t pid) { return platform::procStat(pid); };
    readers.secondsSinceBoot = [] {
        timespec now{};
        ::clock_gettime(CLOCK_BOOTTIME, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    };
    const long ticks = ::sysconf(_SC_CLK_TCK);
    readers.ticksPerSecond = ticks > 0 ? static_cast<double>(ticks) : 100.0;
    readers.currentUid = currentUid;
    return readers;
}

Shell::Environment psEnvironment() {
    Shell::Environment environment;
    environment.set = {{"LC_ALL", "C"}};
    environment.unset = {"PS_PERSONALITY", "PS_FORMAT", "CMD_ENV"};
    return environment;
}

Shell::Result runPs(const std::string& executable) {
    return Shell::run(executable, psArguments, psTimeLimitSeconds, psEnvironment());
}

std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    fields.reserve(kFieldCount);
    std::size_t pos = 0;
    while (fields.size() < kFieldCount - 1) {
        while (pos < line.size() && line[pos] == ' ') ++pos;
        if (pos >= line.size()) return fields;
        std::size_t end = line.find(' ', pos);
        if (end == std::string_view::npos) {
            fields.push_back(line.substr(pos));
            return fields;
        }
        fields.push_back(line.substr(pos, end - pos));
        pos = end + 1;  // past the one space that ended this field
    }
    if (pos < line.size()) fields.push_back(line.substr(pos));
    return fields;
}

std::optional<std::int64_t> wholeNumber(std::string_view text, std::int64_t min, std::int64_t max) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
    // The magnitude of INT64_MIN is one more than INT64_MAX.
    constexpr std::uint64_t maxMagnitude = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    std::int64_t value = 0;
    if (negative) {
        if (magnitude > maxMagnitude + 1) return std::nullopt;
        value = magnitude == maxMagnitude + 1 ? std::numeric_limits<std::int64_t>::min()
                                              : -static_cast<std::int64_t>(magnitude);
    } else {
        if (magnitude > maxMagnitude) return std::nullopt;
        value = static_cast<std::int64_t>(magnitude);
    }
    if (value < min || value > max) return std::nullopt;
    return value;
}

double parseCPU(std::string_view text) {
    std::string figure(text);
    for (char& c : figure)
        if (c == ',') c = '.';
    std::string_view view = figure;
    // from_chars takes "-" but not "+"; a second sign stays and fails the parse.
    if (!view.empty() && view.front() == '+') view.remove_prefix(1);
    if (view.empty()) return 0;
    double value = 0;
    auto [ptr, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
    if (ec != std::errc() || ptr != view.data() + view.size() || !std::isfinite(value)) return 0;
    return value;
}

std::int64_t parseElapsed(std::string_view text) {
    constexpr std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    std::int64_t days = 0;
    if (std::size_t dash = text.find('-'); dash != std::string_view::npos) {
        days = wholeNumber(text.substr(0, dash), lo, hi).value_or(0);
        text = text.substr(dash + 1);
    }
    std::int64_t value = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t colon = text.find(':', pos);
        if (colon == std::string_view::npos) colon = text.size();
        std::string_view piece = text.substr(pos, colon - pos);
        pos = colon + 1;
        if (piece.empty()) continue;
        auto number = wholeNumber(piece, lo, hi);
        if (!number) continue;
        if (__builtin_mul_overflow(value, std::int64_t{60}, &value) || __builtin_add_overflow(value, *number, &value))
            return 0;
    }
    std::int64_t daySeconds = 0;
    if (__builtin_mul_overflow(days, kSecondsPerDay, &daySeconds) || __builtin_add_overflow(value, daySeconds, &value))
        return 0;
    return value;
}

std::optional<std::string> bundlePathOf(std::string_view path) {
    std::size_t at = path.find(".app/");
    if (at == std::string_view::npos) return std::nullopt;
    return std::string(path.substr(0, at)) + ".app";
}

std::optional<KnownProcesses::Facts> KnownProcesses::find(std::int32_t pid, std::string_view command,
                                                          std::int64_t elapsedSeconds, const Readers& readers) const {
    if (!readers.secondsSinceBoot || readers.ticksPerSecond <= 0) return std::nullopt;
    const std::lock_guard lock(m_mutex);
    const auto it = m_facts.find(pid);
    if (it == m_facts.end() || it->second.command != command) return std::nullopt;
    const double started = static_cast<double>(it->second.startTime) / readers.ticksPerSecond;
    const double placed = readers.secondsSinceBoot() - static_cast<double>(elapsedSeconds);
    if (placed < started - kStartSlack || placed > started + kStartSlack) return std::nullopt;
    return it->second;
}

void KnownProcesses::keep(std::unordered_map<std::int32_t, Facts> facts) {
    const std::lock_guard lock(m_mutex);
    m_facts = std::move(facts);
}

Snapshot parse(std::string_view psOutput, const Readers& readers, KnownProcesses* known) {
    Snapshot snapshot;
    std::unordered_map<std::int32_t, KnownProcesses::Facts> facts;
    platform::forEachLine(psOutput, [&](std::string_view line) {
        if (line.empty()) return;

        // A line that cannot be read leaves its process out of this snapshot.
        const auto leftOut = [line] {
            qCDebug(logProcess) << "a process is left out, its line of the process table cannot be read:"
                                << QByteArray(line.data(), static_cast<qsizetype>(line.size()));
        };
        const auto fields = splitFields(line);
        if (fields.size() != kFieldCount) return leftOut();
        const auto pid = wholeNumber(fields[0], 0, maxOf<std::int32_t>());
        const auto ppid = wholeNumber(fields[1], minOf<std::int32_t>(), maxOf<std::int32_t>());
        const auto uid = wholeNumber(fields[2], 0, maxOf<std::uint32_t>());
        const auto rssKiB = wholeNumber(fields[3], 0, std::numeric_limits<std::int64_t>::max());
        if (!pid || !ppid || !uid || !rssKiB) return leftOut();
        std::uint64_t rssBytes = 0;
        if (__builtin_mul_overflow(static_cast<std::uint64_t>(*rssKiB), std::uint64_t{1024}, &rssBytes))
            return leftOut();

        const auto pid32 = static_cast<std::int32_t>(*pid);
        const std::int64_t elapsed = parseElapsed(fields[5]);
        std::optional<KnownProcesses::Facts> knownFacts =
            known ? known->find(pid32, fields[6], elapsed, readers) : std::nullopt;
        const auto stat = knownFacts
                              ? std::optional(platform::ProcStat{knownFacts->kernelThread, knownFacts->startTime})
                          : readers.procStat ? readers.procStat(pid32)
                                             : std::nullopt;
        auto remember = [&](std::optional<std::string> path) {
            if (known && stat)
                facts[pid32] = {stat->startTime, stat->kernelThread, std::move(path), std::string(fields[6])};
        };
        if (stat && stat->kernelThread) {
            remember(std::nullopt);
            return;
        }

        ProcInfo info;
        info.pid = pid32;
        info.ppid = static_cast<std::int32_t>(*ppid);
        info.uid = static_cast<std::uint32_t>(*uid);
        info.cpu = parseCPU(fields[4]);
        auto path = knownFacts               ? std::move(knownFacts->path)
                    : readers.executablePath ? readers.executablePath(pid32)
                                             : std::nullopt;
        remember(path);
        info.path = path && !path->empty() ? std::move(*path) : std::string(fields[6]);
        info.memory = rssBytes;
        if (info.uid == readers.currentUid && readers.footprint)
            if (auto own = readers.footprint(pid32)) info.memory = *own;
        info.name = info.pid == 0 ? std::string("kernel_task") : std::string(lastPathComponent(info.path));
        info.responsiblePID = info.pid;  // Linux keeps no "responsible process"
        info.elapsed = elapsed;
        info.bundlePath = bundlePathOf(info.path);
        if (stat) snapshot.startTimes.emplace(info.pid, stat->startTime);
        snapshot.processes.push_back(std::move(info));
    });
    if (known) known->keep(std::move(facts));
    return snapshot;
}

Snapshot fromPs(const Shell::Result& ps, const Readers& readers, KnownProcesses* known) {
    if (ps.status != 0) return {};
    Snapshot snapshot = parse(ps.output, readers, known);
    // ps lists itself; it has ended by now.
    std::erase_if(snapshot.processes, [&](const ProcInfo& process) { return process.pid == ps.pid; });
    snapshot.startTimes.erase(ps.pid);
    return snapshot;
}

Snapshot take(const platform::SystemContext& context, KnownProcesses* known) {
    return fromPs(runPs(context.tools.ps), Readers::system(context.uid), known);
}

}  // namespace harrowfen::ProcessTable
