#pragma once
// Where the main window shows: one disk category's screen, the overview, or
// the memory screen. The main window holds an optional Route (none shows the
// overview); the overview's cards set it.

#include <QMetaType>
#include <cstddef>
#include <functional>

#include "model/Models.h"

namespace harrowfen {

struct Route {
    enum class Kind { disk, overview, memory };

    Kind kind = Kind::overview;
    DiskCategory category = DiskCategory::rebuildable;  // meaningful for `disk` only

    static Route disk(DiskCategory category) { return {Kind::disk, category}; }
    static Route overview() { return {Kind::overview, DiskCategory::rebuildable}; }
    static Route memory() { return {Kind::memory, DiskCategory::rebuildable}; }

    // Same case and, for `disk`, the same category.
    bool operator==(const Route& other) const {
        return kind == other.kind && (kind != Kind::disk || category == other.category);
    }
};

// Equal routes hash alike (the category counts for `disk` only).
inline std::size_t hashValue(const Route& route) {
    const std::size_t kind = static_cast<std::size_t>(route.kind);
    return route.kind == Route::Kind::disk ? kind * 31 + static_cast<std::size_t>(route.category) + 1 : kind * 31;
}

}  // namespace harrowfen

template <>
struct std::hash<harrowfen::Route> {
    std::size_t operator()(const harrowfen::Route& route) const { return harrowfen::hashValue(route); }
};

Q_DECLARE_METATYPE(harrowfen::Route)
