/*
 * Turns a file or a memory block into a PropertyList that owns a libplist tree, and reads typed
 * values out of it. readPropertyList bounds and reads the whole file, then hands the bytes to
 * parsePropertyList, which refuses input nested deeper than maxPlistNesting before libplist parses
 * it. The as* helpers accept only a node of their own type, so the result of value() can be passed
 * straight in, null included.
 */
#include "platform/PropertyList.h"

#include <fcntl.h>
#include <plist/plist.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

#include "platform/PlistNesting.h"
#include "platform/UniqueFd.h"

namespace harrowfen::platform {

// The deleter of m_root; plist_free is never handed null.
void PropertyList::freeNode(void* node) {
    if (node) plist_free(static_cast<plist_t>(node));
}

bool PropertyList::isDictionary() const { return m_root && plist_get_node_type(m_root.get()) == PLIST_DICT; }

plist_t PropertyList::value(const char* key) const {
    if (!isDictionary()) return nullptr;
    return plist_dict_get_item(m_root.get(), key);
}

std::optional<std::string> PropertyList::asString(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_STRING) return std::nullopt;
    char* text = nullptr;
    plist_get_string_val(node, &text);
    // The text is allocated for the caller, so it is freed once it has been copied into result.
    if (!text) return std::nullopt;
    std::string result(text);
    std::free(text);
    return result;
}

std::optional<bool> PropertyList::asBool(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_BOOLEAN) return std::nullopt;
    uint8_t value = 0;
    plist_get_bool_val(node, &value);
    return value != 0;
}

std::optional<std::vector<std::string>> PropertyList::asStringArray(plist_t node) {
    if (!node || plist_get_node_type(node) != PLIST_ARRAY) return std::nullopt;
    const uint32_t count = plist_array_get_size(node);
    std::vector<std::string> result;
    result.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        auto text = asString(plist_array_get_item(node, i));
        // One non-string element rejects the whole array; an empty array gives an empty list.
        if (!text) return std::nullopt;
        result.push_back(std::move(*text));
    }
    return result;
}

PropertyList parsePropertyList(const char* data, std::size_t size) {
    // libplist takes a 32-bit length, so larger blocks are refused here rather than cut short by
    // the cast below.
    if (!data || size == 0 || size > std::numeric_limits<uint32_t>::max()) return {};
    const auto length = static_cast<uint32_t>(size);
    const std::string_view text(data, size);
    // Nesting is checked on the raw bytes first, in the format plist_is_binary detects, so a
    // deeply nested file is refused before libplist's parser walks it.
    const bool shallow = plist_is_binary(data, length) ? binaryPlistNestingWithin(text, maxPlistNesting)
                                                       : xmlPlistNestingWithin(text, maxPlistNesting);
    if (!shallow) return {};
    plist_t root = nullptr;
    plist_from_memory(data, length, &root);
    if (!root) return {};
    return PropertyList(root);
}

PropertyList readPropertyList(const std::string& path, std::size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {};
    const UniqueFd closer(fd);

    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0 ||
        static_cast<std::size_t>(info.st_size) > maxBytes)
        return {};

    // Read to end of file, but never more than the limit: the file may grow
    // between fstat and read.
    std::string buffer;
    // One byte more than fstat reported: a 100-byte file reads into 101 bytes and stops at end of
    // file with filled = 100; if the extra byte fills, the file grew, and the buffer doubles up to
    // maxBytes + 1, past which the file is refused.
    buffer.resize(static_cast<std::size_t>(info.st_size) + 1);
    std::size_t filled = 0;
    while (filled < buffer.size()) {
        ssize_t n = ::read(fd, buffer.data() + filled, buffer.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {};
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
        if (filled > maxBytes) return {};
        if (filled == buffer.size()) buffer.resize(std::min(buffer.size() * 2, maxBytes + 1));
    }
    return parsePropertyList(buffer.data(), filled);
}

}  // namespace harrowfen::platform
