#include "platform/ProcessSignal.h"

#include <sys/syscall.h>
#include <unistd.h>

#include "platform/ProcFs.h"
#include "platform/UniqueFd.h"

#ifndef SYS_pidfd_open
#define SYS_pidfd_open 434
#endif
#ifndef SYS_pidfd_send_signal
#define SYS_pidfd_send_signal 424
#endif

namespace harrowfen::platform {

bool signalSameProcess(const ProcessIdentity& identity, int signal) {
    if (identity.pid <= 1) return false;
    const UniqueFd fd(static_cast<int>(::syscall(SYS_pidfd_open, static_cast<long>(identity.pid), 0L)));
    if (!fd.valid()) return false;
    // The pidfd holds the process that had the pid when it was opened. If /proc
    // still shows the recorded start time now, the pid never changed hands in
    // between, so the pidfd and the recorded process are the same one.
    bool same = false;
    if (auto stat = procStat(identity.pid); stat && stat->startTime == identity.startTime) {
        auto uid = effectiveUid(identity.pid);
        same = uid && *uid == identity.uid;
    }
    bool sent = false;
    if (same) sent = ::syscall(SYS_pidfd_send_signal, fd.get(), static_cast<long>(signal), nullptr, 0L) == 0;
    return sent;
}

}  // namespace harrowfen::platform
