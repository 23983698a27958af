#pragma once
// The JSON forms of items that the command-line tools print: one item with its
// 16 fields (dates in ISO 8601 UTC or null, the action as
// {"case":...,"payload":...}, texts and paths as UTF-8 with each invalid
// sequence replaced by U+FFFD), and one category's list as one line.

#include <string>
#include <string_view>
#include <vector>

#include "model/Models.h"

namespace harrowfen::bench {

// `text` as a JSON string, appended to `out`.
void appendString(std::string& out, std::string_view text);

std::string itemJson(const CleanItem& item);

// {"publish":CATEGORY,"items":[...]} and a line break.
std::string publicationLine(DiskCategory category, const std::vector<CleanItem>& items);

}  // namespace harrowfen::bench
