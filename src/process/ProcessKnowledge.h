#pragma once
// Harrowfen's built-in knowledge of processes: the well-known names with what
// they are and what quitting them loses, the shells, the protected names
// (model/ProtectedProcesses.h), the launchd jobs that start executables, and
// the rules that turn a process into the sentences the inspector shows.
//
// Every table is built once on first use, safely from any thread, and is
// read-only afterwards. Nothing here throws.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Models.h"
#include "model/ProtectedProcesses.h"

namespace harrowfen::ProcessKnowledge {

// ----------------------------------------------------------- known processes

struct KnownProcess {
    std::string_view what;  // what the process is
    std::string_view loss;  // what quitting it loses
};

struct KnownRow {
    std::string_view name;
    KnownProcess texts;
};

// The 59 rows in their fixed order.
std::span<const KnownRow> knownRows();
// The same rows keyed by process name (whole name, case-sensitive).
const std::map<std::string_view, KnownProcess>& known();
std::optional<KnownProcess> knownProcess(std::string_view name);

// ------------------------------------------------------------ Linux processes

// The Linux counterparts of the same kinds, in the same voice: the init
// system and the session, display servers and desktop shells, sound, desktop
// services, package and container services, and the heavy programs a
// developer runs.
struct LinuxRow {
    std::string_view name;  // the whole process name, or its start when `prefix`
    bool prefix = false;    // a family of programs, such as "gsd-"
    KnownProcess texts;
    // For a process whose parent has the same name (a browser's tab, an
    // editor's window): what it is and what quitting it loses instead.
    std::optional<KnownProcess> child;
};

// The names the Linux rows give a user's service manager, which runs the
// same executable as the init system ("systemd"): the current user's, and
// another account's (the login screen's, another person's session).
inline constexpr std::string_view userServiceManager = "systemd --user";
inline constexpr std::string_view otherServiceManager = "systemd --user of another account";

std::span<const LinuxRow> linuxRows();
// The row for `name`: a whole-name row, else the first prefix row it starts with.
const LinuxRow* linuxRow(std::string_view name);

// What the process is and what quitting it loses, from the Linux rows, else
// from the known table: on this machine a Linux row wins where a name is in
// both. "systemd" that is not pid 1 is a user's service manager (the current
// user's when it runs as `currentUid`); a process whose parent has its name
// takes the row's child texts when it has them.
std::optional<KnownProcess> knownProcessOf(const ProcInfo& process, const ProcInfo* parent, std::uint32_t currentUid);

// Accounts of the system rather than of a person: below the first user id
// (Debian's UID_MIN), and "nobody".
inline constexpr std::uint32_t firstUserUid = 1000;
inline constexpr std::uint32_t nobodyUid = 65534;
bool isSystemAccount(std::uint32_t uid);

// ---------------------------------------------------------------------- shells

// Names of shells and terminals: a parent with one of these names means the
// process was typed as a command. Whole name, case-sensitive.
const std::set<std::string, std::less<>>& shells();
bool isShell(std::string_view name);

// --------------------------------------------------------------- launch items

// Keyed by the executable path the job starts, exactly as its property list
// gives it; compared with ProcInfo::path by exact equality.
using LaunchItems = std::unordered_map<std::string, LaunchItem>;

struct LaunchFolder {
    std::string path;
    std::string scope;  // becomes LaunchItem::scope
};

inline constexpr std::string_view userAgentScope = "user Launch Agent";
inline constexpr std::string_view agentScope = "Launch Agent";
inline constexpr std::string_view daemonScope = "Launch Daemon";

// The three folders in reading order: the user's agents below `home`, then
// "/Library/LaunchAgents", then "/Library/LaunchDaemons". An empty `home`
// (no home folder known) leaves out the user's folder.
std::vector<LaunchFolder> launchFolders(const std::string& home);

// Reads every regular file named "*.plist" (exact case) directly inside each
// folder, in folder order, without blocking (a FIFO cannot hang the caller)
// and at most 1 MiB per file. A job is keyed by "Program", else by the first
// element of "ProgramArguments" when that is a non-empty list of texts; a
// later file replaces an earlier one under the same key, so later folders
// win. Unreadable folders and files, and jobs with no usable program, are
// skipped silently.
LaunchItems loadLaunchItems(const std::vector<LaunchFolder>& folders);

inline constexpr std::size_t launchItemSizeLimit = 1024 * 1024;

// ---------------------------------------------------------------- explanation

// The facts of the running system that the explanation reads.
struct SystemFacts {
    std::uint32_t uid = 0;    // the current user
    std::int32_t ownPid = 0;  // the program's own process
    std::string home;         // the home folder, without a trailing "/"
};

// What the process is, who started it, what quitting it loses, how risky
// quitting is and whether the program offers to. `parent` and `responsible`
// are the snapshot's records for the process's ppid and responsiblePID (null
// when absent); `appName` is the process's appName, else the responsible
// process's; `launch` is the launch item keyed by the process's path.
// The program's own process is the app the user has open. A process of the
// user whose name is its own word (ProcInfo::nameTrusted) takes no row of
// the tables and no place from its path: it is said to call itself so. A
// system account's process is a service only when the init system or a
// systemd started it (its parent is PID 1 or a systemd). PID 1 is named by
// what it is (its record in the snapshot: systemd, another init, a
// container's first process), "the init system (PID 1)" when it is not in
// the snapshot.
// `canQuit` always equals ProcInfo::isQuittable(facts.uid, facts.ownPid).
ProcessExplanation explain(const ProcInfo& process, const ProcInfo* parent, const ProcInfo* responsible, bool isApp,
                           const std::optional<std::string>& appName, const LaunchItem* launch,
                           const SystemFacts& facts);

}  // namespace harrowfen::ProcessKnowledge
