#pragma once
// The Memory screen's and the process inspector's texts that depend on
// figures: pure functions, one place each.

#include <QString>
#include <cstdint>

#include "model/Models.h"
#include "model/SystemStatus.h"

namespace harrowfen::ProcessTexts {

// "PID 412".
QString pid(std::int32_t pid);
// "1 process", "14 processes".
QString processCount(std::int64_t count);
// A group row's subtitle: "PID %d" of the main process for one process, else "%lld processes".
QString groupSubtitle(std::int64_t processCount, std::int32_t mainPid);
// "3.5% CPU" and "3.5%".
QString cpuWithUnit(double cpu);
QString cpuPercent(double cpu);

// The ring's centre: the used fraction capped at 1 (0 for a total of 0) and
// its percentage truncated ("99%" for 99.9 %).
double usedFraction(const MemStats& stats);
QString usedPercent(const MemStats& stats);
// "9.4 GB used of 17.18 GB".
QString usedOfTotal(const MemStats& stats);

// Quit bar: "3 processes selected · ~1.2 GB", "Quit 3".
QString quitSelection(std::int64_t count, std::uint64_t estimate);
QString quitButton(std::int64_t count);

// The confirmation dialog; the title keeps "processes" also for one.
QString confirmTitle(std::int64_t count, bool force);
QString confirmMessage(bool force);
QString confirmButton(bool force);

// After a quit: "Quit 2 processes.", "Quit 1 process, 1 couldn't be quit."
QString quitToast(std::int64_t ok, std::int64_t failed);

// "Running for": two abbreviated units chosen by the length, "12m 5s",
// "3h 20m", "2d 4h"; units that are zero are left out (all zero: "0s").
QString runningTime(std::int64_t seconds);

// "Executable": the full path; a path the process gave itself is marked as
// such: "/usr/bin/pipewire (from its command line)", "sshd (its process name)";
// so is an executable's path that names another file than the one it runs:
// "/usr/bin/foo (replaced or removed since it started)", "/app/bin/foo (as
// the process sees its files; not the file here)".
QString executable(const ProcInfo& process);

// "User": "root (system)", "you", or "uid 501".
QString user(std::uint32_t uid, std::uint32_t currentUid);

}  // namespace harrowfen::ProcessTexts
