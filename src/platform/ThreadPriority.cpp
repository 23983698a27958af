#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace harrowfen::platform {

namespace {
constexpr int kBackgroundNice = 10;  // "utility" work: behind the interface, ahead of idle tasks
}

void lowerCurrentThreadPriority() {
    // On Linux the nice value belongs to the thread: PRIO_PROCESS with a thread id.
    const auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    const int current = ::getpriority(PRIO_PROCESS, tid);
    if (current < kBackgroundNice) (void)::setpriority(PRIO_PROCESS, tid, kBackgroundNice);
}

}  // namespace harrowfen::platform
