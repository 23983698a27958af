#pragma once
// libplist parses nested arrays and dictionaries recursively, one stack frame
// per level: about 100,000 levels (under 1 MB of binary input, or 15 MB of XML)
// overflow an 8 MiB stack and end the program. These checks measure the
// nesting first, without recursion, so that such input is refused instead.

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
