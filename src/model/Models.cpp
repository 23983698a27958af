/*
 * Implements the lookups and hashes behind the model records. Fixed presentation tables give each
 * DiskCategory and Safety its raw value, title, icon, colour and text, looked up by the enum's
 * integer. makeCleanItem and makeFileItem build items. Each hash function folds the record's
 * fields, in declaration order, into one seed with the combine step. The hashes follow the
 * records' equality, so equal records hash alike.
 */
#include "model/Models.h"

#include "platform/PathText.h"

namespace harrowfen {

namespace {

// boost::hash_combine's mixing step, widened to 64 bits.
void combine(std::size_t& seed, std::size_t value) {
    // Unsigned arithmetic wraps, which is well defined. Because the shifts mix in the old seed,
    // the order of combine calls matters: swapping two fields changes the hash.
    seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 12) + (seed >> 4);
}

template <typename T>
void combineValue(std::size_t& seed, const T& value) {
    combine(seed, std::hash<T>{}(value));
}

// Absent contributes a 0 marker; present a 1 marker followed by the value.
template <typename T>
void combineOptional(std::size_t& seed, const std::optional<T>& value) {
    // Without the marker, an absent field would leave the seed unchanged, and two records
    // differing only in whether a field is present could hash alike more easily.
    combine(seed, value ? 1 : 0);
    if (value) combineValue(seed, *value);
}

// std::hash has no specialization for TimePoint, so this overload hashes the tick count. As a
// non-template overload it wins over the template for this type.
void combineOptional(std::size_t& seed, const std::optional<TimePoint>& value) {
    combine(seed, value ? 1 : 0);
    if (value) combineValue(seed, value->time_since_epoch().count());
}

}  // namespace

std::string_view colorName(NamedColor color) {
    switch (color) {
        case NamedColor::blue:
            return "blue";
        case NamedColor::purple:
            return "purple";
        case NamedColor::teal:
            return "teal";
        case NamedColor::pink:
            return "pink";
        case NamedColor::green:
            return "green";
        case NamedColor::orange:
            return "orange";
        case NamedColor::red:
            return "red";
        case NamedColor::gray:
            return "gray";
    }
    // Reached only for a value outside the eight enumerators, such as a cast integer.
    return "gray";
}

// ---------------------------------------------------------------- DiskCategory

namespace {
struct CategoryPresentation {
    DiskCategory category;
    std::string_view raw;
    std::string_view title;
    std::string_view icon;
    NamedColor color;
    std::string_view subtitle;
};

// Rows are in enum order because presentation() indexes by the enum's integer. Reordering the rows
// or the enumerators alone would give every category another row's text.
constexpr std::array<CategoryPresentation, 4> categoryTable = {{
    {DiskCategory::rebuildable, "rebuildable", "Rebuildable", "hammer.fill", NamedColor::blue,
     "Simulators, build folders, caches and dependencies that tools can regenerate"},
    {DiskCategory::duplicates, "duplicates", "Duplicates", "doc.on.doc.fill", NamedColor::purple,
     "Identical heavy files stored more than once \u2014 one copy is always kept"},
    {DiskCategory::installers, "installers", "Installers & Archives", "shippingbox.fill", NamedColor::teal,
     "DEB, RPM, Snap, Flatpak, DMG, PKG, ZIP and other archives you probably already installed or unpacked"},
    {DiskCategory::large, "large", "Large Files", "externaldrive.fill", NamedColor::pink,
     "The biggest single files in your home folder"},
}};

const CategoryPresentation& presentation(DiskCategory category) {
    // Precondition: category is one of the four enumerators. The array index is not range-checked.
    return categoryTable[static_cast<std::size_t>(category)];
}

struct SafetyPresentation {
    std::string_view title;
    std::string_view icon;
    NamedColor color;
    std::string_view hint;
};

// Rows are in the order safe, caution, risky, matching the values 0, 1 and 2 used as indices.
constexpr std::array<SafetyPresentation, 3> safetyTable = {{
    {"Safe", "checkmark.shield.fill", NamedColor::green,
     "Safe to remove \u2014 it will be regenerated or isn't needed"},
    {"Review", "exclamationmark.triangle.fill", NamedColor::orange,
     "Review first \u2014 you may lose something you care about"},
    {"Risky", "xmark.octagon.fill", NamedColor::red, "Keep unless you're sure \u2014 removing loses real data"},
}};

const SafetyPresentation& presentation(Safety safety) { return safetyTable[static_cast<std::size_t>(safety)]; }
}  // namespace

std::string_view rawValue(DiskCategory category) { return presentation(category).raw; }

std::optional<DiskCategory> diskCategoryFromRaw(std::string_view raw) {
    // This is an exact comparison over four rows, so "Large" or "large " gives none.
    for (const auto& row : categoryTable)
        if (row.raw == raw) return row.category;
    return std::nullopt;
}

std::string_view title(DiskCategory category) { return presentation(category).title; }
std::string_view icon(DiskCategory category) { return presentation(category).icon; }
NamedColor color(DiskCategory category) { return presentation(category).color; }
std::string_view subtitle(DiskCategory category) { return presentation(category).subtitle; }

// ---------------------------------------------------------------------- Safety

std::optional<Safety> safetyFromRaw(std::int64_t raw) {
    // The accepted range 0 to 2 matches the three rows of safetyTable; for example, 3 and -1 give
    // none.
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<Safety>(raw);
}

std::string_view title(Safety safety) { return presentation(safety).title; }
std::string_view icon(Safety safety) { return presentation(safety).icon; }
NamedColor color(Safety safety) { return presentation(safety).color; }
std::string_view hint(Safety safety) { return presentation(safety).hint; }

// ------------------------------------------------------------------- hashing

std::size_t hashValue(const CleanAction& action) {
    std::size_t seed = 0;
    combine(seed, static_cast<std::size_t>(action.kind));
    // The payload is left out for emptyTrash to agree with operator==, which treats all emptyTrash
    // actions as equal whatever their payload.
    if (action.kind != CleanAction::Kind::emptyTrash) combineValue(seed, action.payload);
    return seed;
}

CleanItem makeCleanItem(std::string id, std::string name, std::optional<std::string> url, DiskCategory category,
                        std::int64_t size, ItemDescription description, CleanAction action) {
    // Starting from a default CleanItem leaves modified, lastOpened, groupID and keeperPath unset,
    // for the caller to fill.
    CleanItem item;
    item.id = std::move(id);
    item.name = std::move(name);
    item.url = std::move(url);
    item.category = category;
    item.size = size;
    item.kind = std::move(description.kind);
    item.whatItIs = std::move(description.whatItIs);
    item.createdBy = std::move(description.createdBy);
    item.lossIfDeleted = std::move(description.lossIfDeleted);
    item.safety = description.safety;
    item.action = std::move(action);
    item.icon = std::move(description.icon);
    return item;
}

CleanItem makeFileItem(const std::string& path, DiskCategory category, std::int64_t size, ItemDescription description) {
    // For "/home/a/b.zip": the id and url are that path, the name is its last component, and the
    // action trashes the same path.
    return makeCleanItem(path, std::string(platform::lastPathComponent(path)), path, category, size,
                         std::move(description), CleanAction::trash(path));
}

std::size_t hashValue(const CleanItem& item) {
    std::size_t seed = 0;
    combineValue(seed, item.id);
    combineValue(seed, item.name);
    combineOptional(seed, item.url);
    // The category is hashed through its raw text, not its enum integer.
    combineValue(seed, std::string(rawValue(item.category)));
    combineValue(seed, item.size);
    combineValue(seed, item.kind);
    combineValue(seed, item.whatItIs);
    combineValue(seed, item.createdBy);
    combineValue(seed, item.lossIfDeleted);
    // Safety's integer, 0 to 2, is combined directly.
    combine(seed, static_cast<std::size_t>(rawValue(item.safety)));
    // The action's own hash is used, so an emptyTrash payload is ignored here as well.
    combine(seed, hashValue(item.action));
    combineOptional(seed, item.modified);
    combineOptional(seed, item.lastOpened);
    combineOptional(seed, item.groupID);
    combineValue(seed, item.icon);
    combineOptional(seed, item.keeperPath);
    return seed;
}

std::size_t hashValue(const ProcInfo& process) {
    std::size_t seed = 0;
    combineValue(seed, process.pid);
    combineValue(seed, process.ppid);
    combineValue(seed, process.uid);
    combineValue(seed, process.name);
    combineValue(seed, process.path);
    combineValue(seed, process.memory);
    // std::hash<double> already maps -0.0 and 0.0 to the same value.
    combineValue(seed, process.cpu);
    combineValue(seed, process.elapsed);
    combineOptional(seed, process.bundlePath);
    combineValue(seed, process.responsiblePID);
    combineOptional(seed, process.appName);
    combineValue(seed, static_cast<std::uint8_t>(process.pathSource));
    return seed;
}

}  // namespace harrowfen
