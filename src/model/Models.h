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

namespace harrowfen {

using TimePoint = std::chrono::system_clock::time_point;

// Named colours of the presentation tables; views map them to real colours.
enum class NamedColor { blue, purple, teal, pink, green, orange, red, gray };

std::string_view colorName(NamedColor color);

// ---------------------------------------------------------------- DiskCategory

enum class DiskCategory { rebuildable, duplicates, installers, large };

// Every loop over categories goes through this list, in this order.
inline constexpr std::array<DiskCategory, 4> allDiskCategories = {
    DiskCategory::rebuildable, DiskCategory::duplicates, DiskCategory::installers,
    DiskCategory::large};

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

inline constexpr std::array<Safety, 3> allSafetyLevels = {Safety::safe, Safety::caution,
                                                          Safety::risky};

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
    static CleanAction simctlDeleteDevice(std::string udid) {
        return {Kind::simctlDeleteDevice, std::move(udid)};
    }
    static CleanAction simctlDeleteRuntime(std::string id) {
        return {Kind::simctlDeleteRuntime, std::move(id)};
    }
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

// ------------------------------------------------------------------ processes
// Process records are declared below this line.

}  // namespace harrowfen

template <>
struct std::hash<harrowfen::CleanAction> {
    std::size_t operator()(const harrowfen::CleanAction& a) const { return harrowfen::hashValue(a); }
};
template <>
struct std::hash<harrowfen::CleanItem> {
    std::size_t operator()(const harrowfen::CleanItem& i) const { return harrowfen::hashValue(i); }
};
