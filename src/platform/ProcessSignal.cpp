#include "platform/ProcessSignal.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <QDebug>

#include "platform/Log.h"
#include "platform/ProcFs.h"
#include "platform/UniqueFd.h"

#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434
#endif
#ifndef SYS_pidfd_send_signal
#define SYS_pidfd_send_signal 424
#endif

namespace harrowfen::platform {

std::optional<ProgramFacts> programFacts(std::int32_t pid) {
    std::optional<ProcStat> stat = procStat(pid);
    if (!stat) return std::nullopt;
    return ProgramFacts{std::move(stat->command), stat->image, systemProc().executableFile(pid)};
}

bool signalSameProcess(const ProcessIdentity& identity, int signal) {
    if (identity.pid <= 1 || !identity.program) return false;
    const UniqueFd fd(static_cast<int>(::syscall(SYS_pidfd_open, static_cast<long>(identity.pid), 0L)));
    if (!fd.valid()) return false;
    // The pidfd holds the process that had the pid when it was opened. If /proc
    // still shows the recorded start time now, the pid never changed hands in
    // between, so the pidfd and the recorded process are the same one, and
    // what /proc tells from here on is of that process.
    std::optional<ProcStat> stat = procStat(identity.pid);
    if (!stat || stat->startTime != identity.startTime) return false;
    const std::optional<std::uint32_t> uid = effectiveUid(identity.pid);
    if (!uid || *uid != identity.uid) return false;
    const ProgramFacts now{std::move(stat->command), stat->image, systemProc().executableFile(identity.pid)};
    if (now != *identity.program) {
        qCDebug(logPlatform) << "process" << identity.pid
                             << "not signalled: it runs another program than when it was chosen";
        return false;
    }
    return ::syscall(SYS_pidfd_send_signal, fd.get(), static_cast<long>(signal), nullptr, 0L) == 0;
}

}  // namespace harrowfen::platform
