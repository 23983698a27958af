/*
 * Mounts `source` over `target` on construction and keeps the error text on failure; the
 * destructor lazily detaches the mount only if it was made.
 */
#include "support/BindMount.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstring>

namespace harrowfen::testing {

BindMount::BindMount(const std::string& source, const std::string& target) : m_target(target) {
    m_active = ::mount(source.c_str(), target.c_str(), nullptr, MS_BIND, nullptr) == 0;
    if (!m_active) m_error = std::strerror(errno);
}

BindMount::~BindMount() {
    if (m_active) ::umount2(m_target.c_str(), MNT_DETACH);
}

}  // namespace harrowfen::testing
