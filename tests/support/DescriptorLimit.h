#pragma once
// Open-file limits for tests of code that must hold few descriptors.

#include <sys/resource.h>

namespace harrowfen::testing {

// Descriptors this process holds now (counted without opening one).
int openDescriptors();

// Lowers the soft limit of open descriptors for the lifetime of the object.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t soft);
    ~DescriptorLimit();
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

    bool active() const { return m_active; }

private:
    rlimit m_old{};
    bool m_active = false;
};

}  // namespace harrowfen::testing
