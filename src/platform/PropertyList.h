#pragma once
// Reading property lists (XML or binary) from files, through libplist.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef void* plist_t;

namespace harrowfen::platform {

// Owns one libplist node tree.
class PropertyList {
public:
    PropertyList() = default;
    explicit PropertyList(plist_t root) : m_root(root, &freeNode) {}

    plist_t root() const { return m_root.get(); }
    explicit operator bool() const { return m_root != nullptr; }

    bool isDictionary() const;
    // The value under `key` of a dictionary root; null when absent or not a dictionary.
    plist_t value(const char* key) const;

    static std::optional<std::string> asString(plist_t node);  // a string node only
    static std::optional<bool> asBool(plist_t node);           // a boolean node only
    // An array node whose elements are all strings; none for anything else.
    static std::optional<std::vector<std::string>> asStringArray(plist_t node);

private:
    static void freeNode(void* node);
    std::unique_ptr<void, void (*)(void*)> m_root{nullptr, &freeNode};
};

inline constexpr std::size_t defaultPropertyListLimit = 16u * 1024 * 1024;

// Reads the file at `path` as a property list of any format. Only regular
// files are read, opened without blocking (a FIFO in its place cannot hang
// the caller) and not through a final symbolic link; files larger than
// `maxBytes` are refused. Any failure gives an empty PropertyList.
PropertyList readPropertyList(const std::string& path, std::size_t maxBytes = defaultPropertyListLimit);

// Parses a property list of any format from memory; empty on failure.
PropertyList parsePropertyList(const char* data, std::size_t size);

}  // namespace harrowfen::platform
