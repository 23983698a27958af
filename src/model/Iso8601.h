#pragma once
// Strict ISO 8601 internet date-time (RFC 3339 without fractional seconds):
// "YYYY-MM-DDTHH:MM:SSZ" or "YYYY-MM-DDTHH:MM:SS+HH:MM" / "-HH:MM".

#include <optional>
#include <string_view>

#include "model/Models.h"

namespace harrowfen {

// The point in time the text names; none for anything else (other layouts,
// fractional seconds, lower-case "t"/"z", impossible dates such as
// 2023-02-29, out-of-range fields, surrounding spaces).
std::optional<TimePoint> parseInternetDateTime(std::string_view text);

}  // namespace harrowfen
