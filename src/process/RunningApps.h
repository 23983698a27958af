#pragma once
// The desktop's list of running applications, as the process monitor needs
// it: names for grouping, "is this a regular application" for explanations,
// and a polite or forced terminate request that goes through the application
// instead of a signal. Called on the main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace harrowfen {

struct RunningApp {
    std::int32_t pid = 0;
    std::optional<std::string> localizedName;
    bool regular = false;  // a regular application with windows and a Dock-style presence
};

class RunningApps {
public:
    virtual ~RunningApps() = default;
    // In the desktop's own order; a pid may appear twice (the first counts).
    virtual std::vector<RunningApp> list() const = 0;
    virtual std::optional<RunningApp> find(std::int32_t pid) const = 0;
    // True when the application accepted the request (it may still stay open,
    // for example to ask about unsaved work).
    virtual bool terminate(std::int32_t pid) = 0;
    virtual bool forceTerminate(std::int32_t pid) = 0;
};

// Linux: no desktop interface is asked yet, so no process counts as a regular
// application and every quit goes through signals.
class NoRunningApps final : public RunningApps {
public:
    std::vector<RunningApp> list() const override { return {}; }
    std::optional<RunningApp> find(std::int32_t) const override { return std::nullopt; }
    bool terminate(std::int32_t) override { return false; }
    bool forceTerminate(std::int32_t) override { return false; }
};

}  // namespace harrowfen
