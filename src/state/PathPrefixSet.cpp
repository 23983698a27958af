/*
 * Keeps each path as an exact entry and as a folder prefix ending in "/". A lookup probes only the
 * asked path's own prefixes that end at a slash.
 */
#include "state/PathPrefixSet.h"

#include <algorithm>

namespace harrowfen {

PathPrefixSet::PathPrefixSet(const std::vector<std::string>& paths) {
    m_exact.reserve(paths.size());
    m_prefixes.reserve(paths.size());
    for (const std::string& path : paths) {
        // An empty text names no file; as a prefix it would take in every path.
        if (path.empty()) continue;
        m_exact.insert(path);
        const std::string prefix = path.ends_with('/') ? path : path + '/';
        m_shortest = m_prefixes.empty() ? prefix.size() : std::min(m_shortest, prefix.size());
        m_longest = std::max(m_longest, prefix.size());
        m_prefixes.insert(prefix);
    }
}

bool PathPrefixSet::containsOrIsBelow(std::string_view path) const {
    if (m_exact.empty()) return false;
    if (m_exact.contains(path)) return true;
    // Probing starts at the slash that could end the shortest prefix and stops once prefixes grow
    // past the longest. With the single prefix "/h/p/" (length 5), the search begins at index 4.
    for (std::size_t slash = path.find('/', m_shortest - 1); slash != std::string_view::npos && slash < m_longest;
         slash = path.find('/', slash + 1))
        if (m_prefixes.contains(path.substr(0, slash + 1))) return true;
    return false;
}

}  // namespace harrowfen
