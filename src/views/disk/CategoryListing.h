#pragma once
// What the disk category screen shows of a category's list, worked out anew
// at every refresh: the search, the duplicate sets in their order, the
// section titles, the count line and the location line of a row.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/Models.h"

namespace harrowfen::listing {

// The display location: the path of `url` with the home folder written "~";
// empty for an item without `url`.
std::string displayLocation(const CleanItem& item, std::string_view home);

// The second line of a row: the display location, else `whatItIs`.
std::string locationLine(const CleanItem& item, std::string_view home);

// A search text prepared once for a whole list.
class Search {
public:
    explicit Search(const QString& text);
    bool empty() const { return m_text.isEmpty(); }
    // True when `name`, `kind` or the display location contains the text,
    // ignoring case. An empty search matches everything; the text is never
    // trimmed, so " " keeps only items with a space.
    bool matches(const CleanItem& item, std::string_view home) const;
    bool contains(std::string_view utf8) const;

private:
    QString m_text;
    std::string m_asciiLower;  // set when the text is plain ASCII
    bool m_ascii = false;
    // Room for one display location at a time: no allocation per item.
    mutable std::string m_location;
};

// Positions in `list` of the items the search keeps, in list order.
std::vector<std::size_t> filter(const std::vector<CleanItem>& list, const QString& search, std::string_view home);
// The same into `kept` (cleared first; its memory is reused).
void filter(const std::vector<CleanItem>& list, const QString& search, std::string_view home,
            std::vector<std::size_t>& kept);

// One set of identical files as the duplicates screen lists it.
struct DuplicateSection {
    std::string key;                // groupID, else the item's id
    std::vector<std::size_t> rows;  // positions in the list, in list order
};

// The kept items grouped by groupID (an item without one is a set of its
// own), sets ordered by the size of their first item, largest first (stable).
std::vector<DuplicateSection> duplicateSections(const std::vector<CleanItem>& list,
                                                const std::vector<std::size_t>& rows);

// "3 identical copies of “movie.mov” — 2.4 GB reclaimable"
QString sectionTitle(const std::vector<CleanItem>& list, const DuplicateSection& section);

// "%lld items", also for one item.
QString itemCountText(std::int64_t count);

// Share of a row's size bar: size ÷ the first shown item's size; 0 when that
// size is 0 or less (no division by zero).
double barFraction(std::int64_t size, std::int64_t maxSize);

}  // namespace harrowfen::listing
