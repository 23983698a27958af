#pragma once
// Sending a quit signal to a process a snapshot saw. An interface so that
// tests can see what would be signalled without signalling anything.

#include "platform/ProcessSignal.h"

namespace harrowfen {

class ProcessSignaller {
public:
    virtual ~ProcessSignaller() = default;
    // True when the signal was delivered to the very process recorded.
    virtual bool signal(const platform::ProcessIdentity& identity, int signal) = 0;
};

// pidfd with the start-time and owner check of platform::signalSameProcess.
class PidfdSignaller final : public ProcessSignaller {
public:
    bool signal(const platform::ProcessIdentity& identity, int signal) override {
        return platform::signalSameProcess(identity, signal);
    }
};

}  // namespace harrowfen
