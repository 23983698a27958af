#pragma once
// libplist 2.2 parses nested arrays and dictionaries recursively, one stack
// frame per level. Measured on an 8 MiB stack: 100,000 levels of binary input
// (0.9 MB) and 1,000,000 levels of XML (15 MB) end the program. These checks
// measure the nesting first, without recursion, so such input is refused.

#include <cstddef>
#include <string_view>

namespace harrowfen::platform {

// Far deeper than any real property list, far shallower than the stack allows.
inline constexpr std::size_t maxPlistNesting = 256;

// XML: true when no array or dictionary lies more than `limit` levels deep.
// Comments, CDATA sections, processing instructions and declarations are
// passed over; anything else that looks like an opening tag counts.
bool xmlPlistNestingWithin(std::string_view xml, std::size_t limit);

// Binary ("bplist00"): true when the object graph is well formed enough to
// follow (trailer, offsets and references in range, no cycles) and no path
// from the top object passes more than `limit` arrays, sets or dictionaries.
bool binaryPlistNestingWithin(std::string_view data, std::size_t limit);

}  // namespace harrowfen::platform
