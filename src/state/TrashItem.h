#pragma once
// The Trash item the store rebuilds after a clean moved files to the Trash.

#include <cstdint>
#include <string>

#include "model/Models.h"

namespace harrowfen::TrashItem {

inline constexpr const char* id = "trash";

// The Rebuildable item of the Trash folder at `trash` holding `size` bytes.
CleanItem rebuilt(const std::string& trash, std::int64_t size);

}  // namespace harrowfen::TrashItem
