/*
 * Helpers for the disk category screen. filter builds one Search for the whole pass and calls
 * matches on each item, recording the positions it keeps. duplicateSections groups those positions
 * into sets. sectionTitle, itemCountText and barFraction turn sets, counts and sizes into display
 * values.
 */
#include "views/disk/CategoryListing.h"

#include <algorithm>
#include <unordered_map>

#include "model/Util.h"
#include "views/kit/Text.h"

namespace harrowfen::listing {

namespace {

// Every byte is below 0x80; an empty text counts as ASCII.
bool isAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Only A–Z change; every other byte, including UTF-8 continuation bytes, passes through unchanged.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string displayLocation(const CleanItem& item, std::string_view home) {
    return item.url ? Fmt::displayPath(*item.url, home) : std::string();
}

std::string locationLine(const CleanItem& item, std::string_view home) {
    std::string location = displayLocation(item, home);
    // An item without url, or whose display path is empty, shows whatItIs on its location line.
    return location.empty() ? item.whatItIs : location;
}

Search::Search(const QString& text) : m_text(text) {
    const QByteArray utf8 = text.toUtf8();
    // The test runs on the UTF-8 bytes; m_asciiLower is filled only when every byte is ASCII, and
    // contains reads it only then.
    m_ascii = isAscii(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (m_ascii) {
        m_asciiLower.assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
        std::transform(m_asciiLower.begin(), m_asciiLower.end(), m_asciiLower.begin(), lowerAscii);
    }
}

bool Search::contains(std::string_view utf8) const {
    if (m_text.isEmpty()) return true;
    // Plain ASCII on both sides (nearly every file name): compare the bytes.
    // Anything else goes through Unicode case folding, where for instance
    // the Kelvin sign matches "k".
    if (m_ascii && isAscii(utf8)) {
        // The needle was lowered once in the constructor; only the haystack byte is lowered here,
        // so "Foo.TXT" matches the search "txt".
        const auto found = std::search(utf8.begin(), utf8.end(), m_asciiLower.begin(), m_asciiLower.end(),
                                       [](char a, char b) { return lowerAscii(a) == b; });
        return found != utf8.end();
    }
    // Mixed or non-ASCII input is converted to QString and compared with Qt's case-insensitive
    // contains.
    return qText(utf8).contains(m_text, Qt::CaseInsensitive);
}

bool Search::matches(const CleanItem& item, std::string_view home) const {
    if (m_text.isEmpty()) return true;
    if (contains(item.name) || contains(item.kind)) return true;
    // An item without url has an empty location, which matches nothing.
    if (!item.url) return false;
    const std::string_view path = *item.url;
    // A path outside home, or any path when home is empty, is searched as stored; one under home
    // is searched in its "~" form.
    if (home.empty() || !path.starts_with(home)) return contains(path);
    // Fmt::displayPath's "~" form, built in place.
    m_location.assign(1, '~');
    m_location.append(path.substr(home.size()));
    return contains(m_location);
}

void filter(const std::vector<CleanItem>& list, const QString& text, std::string_view home,
            std::vector<std::size_t>& kept) {
    const Search search(text);
    kept.clear();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (search.matches(list[i], home)) kept.push_back(i);
}

std::vector<std::size_t> filter(const std::vector<CleanItem>& list, const QString& text, std::string_view home) {
    std::vector<std::size_t> kept;
    filter(list, text, home, kept);
    return kept;
}

std::vector<DuplicateSection> duplicateSections(const std::vector<CleanItem>& list,
                                                const std::vector<std::size_t>& rows) {
    std::vector<DuplicateSection> sections;
    // byKey maps a set key to its index in sections; try_emplace inserts only at a key's first
    // appearance, so sets start in the order of their first kept item.
    std::unordered_map<std::string, std::size_t> byKey;
    for (std::size_t row : rows) {
        const CleanItem& item = list[row];
        const std::string& key = item.groupID ? *item.groupID : item.id;
        const auto [it, added] = byKey.try_emplace(key, sections.size());
        if (added) sections.push_back({key, {}});
        sections[it->second].rows.push_back(row);
    }
    // Largest first item first; stable_sort keeps sets of equal size in first-appearance order.
    std::stable_sort(sections.begin(), sections.end(), [&list](const DuplicateSection& a, const DuplicateSection& b) {
        return list[a.rows.front()].size > list[b.rows.front()].size;
    });
    return sections;
}

QString sectionTitle(const std::vector<CleanItem>& list, const DuplicateSection& section) {
    std::int64_t sum = 0;
    for (std::size_t row : section.rows) sum += list[row].size;
    // The count shown is one more than the set's rows: two listed rows read "3 identical copies",
    // while the sum covers only the listed rows.
    const auto copies = static_cast<long long>(section.rows.size()) + 1;
    return QString::asprintf("%lld", copies) + QStringLiteral(" identical copies of “") +
           qText(list[section.rows.front()].name) + QStringLiteral("” — ") + qText(Fmt::bytes(sum)) +
           QStringLiteral(" reclaimable");
}

QString itemCountText(std::int64_t count) { return QString::asprintf("%lld items", static_cast<long long>(count)); }

double barFraction(std::int64_t size, std::int64_t maxSize) {
    // A zero or negative maximum gives 0; the result is not clamped, so a size above the maximum
    // gives more than 1.
    if (maxSize <= 0) return 0.0;
    return static_cast<double>(size) / static_cast<double>(maxSize);
}

}  // namespace harrowfen::listing
