#pragma once
// A set of removed (or doomed) paths, asked whether a path is one of them or
// lies below one. A path lies below a folder when it begins with the folder's
// path followed by "/" (a folder path that already ends in "/" is itself the
// prefix); a common prefix without the separator does not count: "/h/pq" is
// not below "/h/p".
//
// A lookup walks up the asked path's own parents, one hash lookup per "/", so
// asking about n paths against m folders costs about n x depth, never n x m.

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace harrowfen {

class PathPrefixSet {
public:
    explicit PathPrefixSet(const std::vector<std::string>& paths);

    bool empty() const { return m_exact.empty(); }
    // True when `path` equals one of the paths or lies below one.
    bool containsOrIsBelow(std::string_view path) const;

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;

    TextSet m_exact;
    // Each path as a folder prefix, ending in "/".
    TextSet m_prefixes;
    // Lengths of the shortest and longest prefix: probes outside need no lookup.
    std::size_t m_shortest = 0;
    std::size_t m_longest = 0;
};

}  // namespace harrowfen
