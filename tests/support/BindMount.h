#pragma once
// A bind mount for one test: `source` appears at `target` until the object
// goes (lazy unmount). Tests run as root; where mounting is not permitted
// (a container without CAP_SYS_ADMIN) `active()` is false and the test skips.
// Declare it after the temp folders it joins, so that it goes first.

#include <string>

namespace harrowfen::testing {

class BindMount {
public:
    BindMount(const std::string& source, const std::string& target);
    ~BindMount();
    BindMount(const BindMount&) = delete;
    BindMount& operator=(const BindMount&) = delete;

    bool active() const { return m_active; }
    const std::string& error() const { return m_error; }

private:
    std::string m_target;
    bool m_active = false;
    std::string m_error;
};

}  // namespace harrowfen::testing
