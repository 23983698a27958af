#pragma once
// Signalling a process that a snapshot saw, and only while it runs the program
// it ran then. A pid alone is not an identity: between the snapshot and the
// user's click the process may end and its pid go to another program. The pid
// together with its start time (and owner) is; what it runs is told by its
// program facts.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/FileStat.h"
#include "platform/ProcFs.h"

namespace harrowfen::platform {

// What names the program a process runs. The pid and start time name the
// process, not its program: a process chosen while it ran a shell may have
// executed another program since. An execve places the program image anew
// (at new addresses where address-space randomisation is on) and mostly
// changes the command name; the executable file tells apart even a program
// of the same name placed at the same addresses (a static program, or
// randomisation turned off), where the link can be read.
struct ProgramFacts {
    std::string command;               // /proc/PID/stat field 2
    ImageAddresses image;              // /proc/PID/stat fields 26 to 28
    std::optional<FileId> executable;  // the file /proc/PID/exe leads to; none where it cannot be read
    bool operator==(const ProgramFacts&) const = default;
};

struct ProcessIdentity {
    std::int32_t pid = 0;
    std::uint32_t uid = 0;        // effective user id seen by the snapshot
    std::uint64_t startTime = 0;  // /proc/PID/stat field 22 seen by the snapshot
    // The program it ran when it was chosen; none when that is not known, and
    // then it is not signalled.
    std::optional<ProgramFacts> program;
};

// The program process `pid` runs now, from the system's /proc; none when its
// stat cannot be read.
std::optional<ProgramFacts> programFacts(std::int32_t pid);

// Pins the process with a pidfd, checks that it still has the recorded start
// time, effective uid and program, then sends `signal` through the pidfd.
// False for a pid of 1 or below (init and the process-group forms of kill), a
// process that has ended, a mismatch (another program than the one recorded,
// or none recorded), or a refused signal. The check and the signal are two
// steps: a program executed in the microseconds between them is not noticed.
// Never throws.
bool signalSameProcess(const ProcessIdentity& identity, int signal);

}  // namespace harrowfen::platform
