#pragma once
// libplist 2.2 reads binary lists and frees every list recursively, one stack
// frame per level of nested arrays and dictionaries. Measured on an 8 MiB
// stack: 100,000 levels of binary input (0.9 MB) and 250,000 levels of XML
// (1.75 MB) end the program. These checks measure the nesting first, without
// recursion, so such input is refused before the library sees it.

#include <cstddef>
#include <string_view>

namespace harrowfen::platform {

// Far deeper than any real property list, far shallower than the stack allows.
inline constexpr std::size_t maxPlistNesting = 256;

// XML: true when no array or dictionary that libplist's reader would build
// from `xml` lies more than `limit` levels deep. The text is read as that
// reader reads it (processing instructions, comments, CDATA, document types,
// quoted attribute values, NUL bytes in tag names and the places where it
// stops), so that no trick of the text hides a level from the count.
bool xmlPlistNestingWithin(std::string_view xml, std::size_t limit);

// Binary ("bplist00"): true when the object graph is well formed enough to
// follow (trailer, offsets and references in range, no cycles), no path from
// the top object passes more than `limit` arrays, sets or dictionaries, and
// the tree the library builds from it (a copy of an object per reference to
// it) has no more nodes than the data has bytes.
bool binaryPlistNestingWithin(std::string_view data, std::size_t limit);

}  // namespace harrowfen::platform
