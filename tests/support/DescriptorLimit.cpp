/*
 * Counts the descriptors this process holds and lowers the soft open-file limit, keeping the old
 * limits to restore.
 */
#include "support/DescriptorLimit.h"

#include <fcntl.h>

namespace harrowfen::testing {

int openDescriptors() {
    int count = 0;
    // Only descriptors 0 to 255 are probed; F_GETFD returns -1 on unused ones.
    for (int fd = 0; fd < 256; ++fd) count += ::fcntl(fd, F_GETFD) != -1;
    return count;
}

DescriptorLimit::DescriptorLimit(rlim_t soft) {
    if (::getrlimit(RLIMIT_NOFILE, &m_old) != 0) return;
    rlimit lowered = m_old;
    lowered.rlim_cur = soft;
    m_active = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
}

DescriptorLimit::~DescriptorLimit() {
    if (m_active) ::setrlimit(RLIMIT_NOFILE, &m_old);
}

}  // namespace harrowfen::testing
