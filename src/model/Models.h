#pragma once
// The plain value records that every part of Harrowfen exchanges: what a scan
// finds on disk (CleanItem, DiskCategory, Safety, CleanAction) and, further
// down, what the process monitor reports.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace harrowfen {

using TimePoint = std::chrono::system_clock::time_point;

// Named colours of the presentation tables; views map them to real colours.
enum class NamedColor { blue, purple, teal, pink, green, orange, red, gray };

std::string_view colorName(NamedColor color);

// ---------------------------------------------------------------- DiskCategory

enum class DiskCategory { rebuildable, duplicates, installers, large };

// Every loop over categories goes through this list, in this order.
inline constexpr std::array<DiskCategory, 4> allDiskCategories = {DiskCategory::rebuildable, DiskCategory::duplicates,
                                                                  DiskCategory::installers, DiskCategory::large};

std::string_view rawValue(DiskCategory category);
// Exactly the four raw values, case-sensitive, whole text; anything else: none.
std::optional<DiskCategory> diskCategoryFromRaw(std::string_view raw);

std::string_view title(DiskCategory category);
std::string_view icon(DiskCategory category);
NamedColor color(DiskCategory category);
std::string_view subtitle(DiskCategory category);

// ---------------------------------------------------------------------- Safety

// Ordered by severity: safe < caution < risky (the enum's own comparisons).
enum class Safety : int { safe = 0, caution = 1, risky = 2 };

inline constexpr std::array<Safety, 3> allSafetyLevels = {Safety::safe, Safety::caution, Safety::risky};

constexpr int rawValue(Safety safety) { return static_cast<int>(safety); }
// Accepts 0, 1 and 2; anything else: none.
std::optional<Safety> safetyFromRaw(std::int64_t raw);

std::string_view title(Safety safety);
std::string_view icon(Safety safety);
NamedColor color(Safety safety);
std::string_view hint(Safety safety);

// ----------------------------------------------------------------- CleanAction

// How an item is removed. The payload is a path for `trash`, the device folder's
// name for `simctlDeleteDevice`, the runtime identifier for
// `simctlDeleteRuntime`, and empty for `emptyTrash`.
struct CleanAction {
    enum class Kind : int { trash = 0, simctlDeleteDevice = 1, simctlDeleteRuntime = 2, emptyTrash = 3 };

    Kind kind = Kind::emptyTrash;
    std::string payload;

    static CleanAction trash(std::string path) { return {Kind::trash, std::move(path)}; }
    static CleanAction simctlDeleteDevice(std::string udid) { return {Kind::simctlDeleteDevice, std::move(udid)}; }
    static CleanAction simctlDeleteRuntime(std::string id) { return {Kind::simctlDeleteRuntime, std::move(id)}; }
    static CleanAction emptyTrash() { return {Kind::emptyTrash, {}}; }

    // Same case and equal payload; two emptyTrash actions are always equal
    // (the hash leaves their payload out too).
    bool operator==(const CleanAction& other) const {
        return kind == other.kind && (kind == Kind::emptyTrash || payload == other.payload);
    }
};

std::size_t hashValue(const CleanAction& action);

// ------------------------------------------------------------------- CleanItem

// One reclaimable thing. Identity (lists, selection, rows) is `id` alone;
// equality and hashing take all sixteen fields in declaration order.
// Paths (`id` of file items, `url`, `keeperPath`) hold raw file-name bytes.
struct CleanItem {
    std::string id;
    std::string name;
    std::optional<std::string> url;
    DiskCategory category = DiskCategory::rebuildable;
    std::int64_t size = 0;  // allocated bytes
    std::string kind;
    std::string whatItIs;
    std::string createdBy;
    std::string lossIfDeleted;
    Safety safety = Safety::safe;
    CleanAction action;
    std::optional<TimePoint> modified;
    std::optional<TimePoint> lastOpened;
    std::optional<std::string> groupID;
    std::string icon;
    std::optional<std::string> keeperPath;

    bool operator==(const CleanItem&) const = default;
};

std::size_t hashValue(const CleanItem& item);

// What an item says about itself.
struct ItemDescription {
    std::string kind;
    std::string whatItIs;
    std::string createdBy;
    std::string lossIfDeleted;
    Safety safety = Safety::safe;
    std::string icon;
};

// The one way items are made: identity, place, size, what it is and what
// cleaning does. The dates, the duplicate group and the keeper are the
// caller's to add where they exist.
CleanItem makeCleanItem(std::string id, std::string name, std::optional<std::string> url, DiskCategory category,
                        std::int64_t size, ItemDescription description, CleanAction action);

// A file or folder at `path` that cleaning moves to the Trash: id and url are
// the path, the name its last component.
CleanItem makeFileItem(const std::string& path, DiskCategory category, std::int64_t size, ItemDescription description);

// ------------------------------------------------------------------ processes
// Process records are declared below this line.

// Where a process record's path comes from. Only the executable's link is the
// kernel's word on which program runs, and only where its path, looked up by
// this program, names the very file the process runs. The link's path is the
// one the process would look up: in a tree of mounts of its own (which any
// user can make, and bind-mount a file of theirs over a system program's
// path there), or from before its file was replaced or removed. The first
// argument of the command line and the kernel's process name are what the
// process calls itself: any program can set both (and make its link
// unreadable to its own user with prctl(PR_SET_DUMPABLE, 0)).
enum class PathSource : std::uint8_t {
    executable,           // the executable's link, naming the file the process runs
    commandLine,          // the first argument of the command line
    processName,          // the kernel's process name
    executableReplaced,   // the executable's link, marked deleted: the file there was replaced or removed since
    executableElsewhere,  // the executable's link, naming another file or none here: the process sees other mounts
};

// One running process as one snapshot saw it. Identity (lists, selections) is
// `pid` alone; equality and hashing take all twelve fields in declaration
// order (`cpu` by value, so 0 and -0 are equal).
struct ProcInfo {
    std::int32_t pid = 0;
    std::int32_t ppid = 0;
    std::uint32_t uid = 0;
    std::string name;                       // executable file name; "kernel_task" for pid 0
    std::string path;                       // executable path, else the command line's program, else the kernel's name
    std::uint64_t memory = 0;               // bytes
    double cpu = 0;                         // percent of one core, since the previous snapshot
    std::int64_t elapsed = 0;               // seconds since start
    std::optional<std::string> bundlePath;  // outermost "X.app" holding the executable
    std::int32_t responsiblePID = 0;        // equal to `pid` when unknown
    std::optional<std::string> appName;     // filled in by the grouping
    PathSource pathSource = PathSource::executable;

    std::int32_t id() const { return pid; }

    // True when `path` and `name` are the executable's, checked. Otherwise
    // they are what the process calls itself, or a path that names another
    // file than the one it runs.
    bool pathChecked() const { return pathSource == PathSource::executable; }
    // Whether `name` and `path` may stand for the program: when checked, and
    // for other users' processes (mostly the system's accounts; none of them
    // can be quit from here). A process of `currentUid` that names itself can
    // pass for no other program: its name neither protects it nor picks its
    // explanation.
    bool nameTrusted(std::uint32_t currentUid) const { return pathChecked() || uid != currentUid; }

    // The one quit test: owned by `currentUid`, not a protected name (a
    // trusted one: see nameTrusted), not the program itself (`ownPid`), and
    // never pid 0, 1 or below (a signal to pid 0 or -1 reaches whole process
    // groups).
    bool isQuittable(std::uint32_t currentUid, std::int32_t ownPid) const;

    bool operator==(const ProcInfo&) const = default;
};

std::size_t hashValue(const ProcInfo& process);

// The processes of one application ("app:" + bundle path) or of one executable
// name ("name:" + name). Identity is `id`; groups do not compare by value.
struct ProcGroup {
    std::string id;
    std::string name;
    std::optional<std::string> iconPath;  // bundle whose icon stands for the group
    std::vector<ProcInfo> processes;      // never empty in a built group

    // The first process inside a bundle whose parent is pid 1, else the first
    // process. A group is never built empty; for an empty one this gives a
    // default record (pid 0) rather than undefined behaviour.
    const ProcInfo& main() const;
    // Sum of the members' memory, in bytes: the figure shown and sorted by.
    std::uint64_t totalMemory() const;
};

// What the program tells the user about one process.
struct ProcessExplanation {
    std::string what;
    std::string who;
    std::string loss;
    Safety safety = Safety::safe;
    bool canQuit = false;
};

// One launchd job that starts an executable.
struct LaunchItem {
    std::string label;  // "Label", else the property list's file name
    std::string file;   // full path of the property list
    std::string scope;  // "user Launch Agent", "Launch Agent" or "Launch Daemon"
};

}  // namespace harrowfen

template <>
struct std::hash<harrowfen::CleanAction> {
    std::size_t operator()(const harrowfen::CleanAction& a) const { return harrowfen::hashValue(a); }
};
template <>
struct std::hash<harrowfen::CleanItem> {
    std::size_t operator()(const harrowfen::CleanItem& i) const { return harrowfen::hashValue(i); }
};
template <>
struct std::hash<harrowfen::ProcInfo> {
    std::size_t operator()(const harrowfen::ProcInfo& p) const { return harrowfen::hashValue(p); }
};
