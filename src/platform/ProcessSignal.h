#pragma once
// Signalling a process that a snapshot saw, and only that one. A pid alone is
// not an identity: between the snapshot and the user's click the process may
// end and its pid go to another program. The pid together with its start time
// (and owner) is.

#include <cstdint>

namespace harrowfen::platform {

struct ProcessIdentity {
    std::int32_t pid = 0;
    std::uint32_t uid = 0;        // effective user id seen by the snapshot
    std::uint64_t startTime = 0;  // /proc/PID/stat field 22 seen by the snapshot
};

// Pins the process with a pidfd, checks that it still has the recorded start
// time and effective uid, then sends `signal` through the pidfd. False for a
// pid of 1 or below (init and the process-group forms of kill), a process that
// has ended, a mismatch, or a refused signal. Never throws.
bool signalSameProcess(const ProcessIdentity& identity, int signal);

}  // namespace harrowfen::platform
