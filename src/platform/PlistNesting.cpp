#include "platform/PlistNesting.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace harrowfen::platform {

namespace {

// The XML reader of libplist 2.2, followed step by step: the same tokens at
// the same places, the same stops on malformed input. What it reads inside a
// quoted attribute value, a processing instruction ("<?>" included), a
// comment, a document type with an internal subset or a CDATA section is
// passed over exactly as it does, and a tag name ends at its first NUL byte
// as its C-string comparisons make it. Container nodes it would build are
// counted; where the library would stop, so does the count.
class LibplistXmlMirror {
public:
    LibplistXmlMirror(std::string_view text, std::size_t limit) : m_s(text), m_limit(limit) {}

    // False when a container node would lie more than `limit` levels deep.
    bool withinLimit() {
        run();
        return !m_tooDeep;
    }

private:
    enum class Level { plist, array, dict };

    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
    bool at(std::size_t pos, std::string_view text) const { return m_s.substr(pos, text.size()) == text; }

    void skipSpace() {
        while (m_pos < m_s.size() && isSpace(m_s[m_pos])) ++m_pos;
    }

    void findChar(char c) {
        while (m_pos < m_s.size() && m_s[m_pos] != c) ++m_pos;
    }

    // Past a quoted text that starts at m_pos; false at the end of the input.
    bool skipQuoted() {
        ++m_pos;
        findChar('"');
        return m_pos < m_s.size();
    }

    // The first `text` at or after m_pos, optionally passing over quoted
    // texts; false when absent (the library's caller then fails).
    bool findText(std::string_view text, bool skipQuotes) {
        while (m_pos + text.size() < m_s.size()) {
            if (at(m_pos, text)) return true;
            if (skipQuotes && m_s[m_pos] == '"' && !skipQuoted()) return false;
            ++m_pos;
        }
        return m_pos + text.size() <= m_s.size() && at(m_pos, text);
    }

    // The next of `chars` at or after m_pos, optionally passing over quoted
    // texts; false at the end of the input.
    bool findNext(std::string_view chars, bool skipQuotes) {
        while (m_pos < m_s.size()) {
            if (skipQuotes && m_s[m_pos] == '"' && !skipQuoted()) return false;
            if (chars.find(m_s[m_pos]) != std::string_view::npos) return true;
            ++m_pos;
        }
        return false;
    }

    // strncmp(text at m_pos, tag, n) == 0, with `tag` as the library's C
    // string: NUL-padded beyond its length.
    bool tagAt(std::string_view tag, std::size_t n) const {
        for (std::size_t i = 0; i < n; ++i) {
            const char a = m_s[m_pos + i];
            const char b = i < tag.size() ? tag[i] : '\0';
            if (a != b) return false;
            if (a == '\0') return true;
        }
        return true;
    }

    // The text of an element up to and including its closing tag; false where
    // the library fails.
    bool textContent(std::string_view tag, std::size_t tagLength) {
        for (;;) {
            findChar('<');
            if (m_pos >= m_s.size()) return false;
            if (++m_pos >= m_s.size()) return false;
            if (m_s[m_pos] == '/') break;
            if (m_s[m_pos] != '!') return false;
            if (++m_pos + 1 >= m_s.size()) return false;
            if (m_s[m_pos] == '-' && m_s[m_pos + 1] == '-') {
                m_pos += 2;
                if (!findText("-->", false)) return false;
                m_pos += 3;
            } else if (m_s[m_pos] == '[') {
                if (++m_pos + 8 >= m_s.size() || !at(m_pos, "CDATA[")) return false;
                m_pos += 6;
                if (!findText("]]>", false)) return false;
                m_pos += 3;
            } else {
                return false;
            }
        }
        ++m_pos;
        if (m_pos + tagLength >= m_s.size() || !tagAt(tag, tagLength)) return false;
        m_pos += tagLength;
        skipSpace();
        if (m_pos >= m_s.size() || m_s[m_pos] != '>') return false;
        ++m_pos;
        return true;
    }

    // A node is made below the current parent. The first node is the root
    // (a lone value is the whole list); later ones join the innermost open
    // container, which the library keeps even for an empty root ("<array/>").
    // False where the library stops reading.
    bool addNode(bool container, bool empty, Level level) {
        const std::size_t depth = m_haveRoot ? m_parentDepth + 1 : 1;
        const bool first = !m_haveRoot;
        m_haveRoot = true;
        if (container && depth > m_limit) {
            m_tooDeep = true;
            return false;
        }
        if (first && !container) return false;
        if (first) m_parentDepth = 1;
        if (container && !empty) {
            m_path.push_back(level);
            m_parentDepth = depth;
        }
        return true;
    }

    // Steps through the document until the library would stop.
    void run() {
        while (m_pos < m_s.size()) {
            skipSpace();
            if (m_pos >= m_s.size()) return;
            if (m_s[m_pos] != '<') return;
            if (++m_pos >= m_s.size()) return;
            if (m_s[m_pos] == '?') {
                if (!findText("?>", true)) return;
                m_pos += 2;
            } else if (m_s[m_pos] == '!') {
                if (!special()) return;
            } else if (!element()) {
                return;
            }
        }
    }

    // "<!--" comments and "<!DOCTYPE"; anything else starting "<!" stops.
    bool special() {
        if (m_s.size() - m_pos > 3 && at(m_pos, "!--")) {
            m_pos += 3;
            if (!findText("-->", false)) return false;
            m_pos += 3;
            return true;
        }
        if (m_s.size() - m_pos > 8 && at(m_pos, "!DOCTYPE")) {
            m_pos += 8;
            for (;;) {
                if (!findNext(" \t\r\n[>", true)) return false;
                if (m_s[m_pos] == '[') {
                    if (!findText("]>", true)) return false;
                    m_pos += 2;
                    return true;
                }
                if (m_s[m_pos] == '>') {
                    ++m_pos;
                    return true;
                }
                skipSpace();
            }
        }
        return false;
    }

    bool element() {
        const std::size_t start = m_pos;
        if (!findNext(" \r\n\t<>", false)) return false;
        const std::size_t tagLength = m_pos - start;
        std::string_view tag = m_s.substr(start, tagLength);
        if (m_s[m_pos] != '>' && !findNext("<>", true)) return false;
        if (m_s[m_pos] != '>') return false;
        bool empty = false;
        if (m_s[m_pos - 1] == '/') {
            const std::size_t index = m_pos - start - 1;
            if (index < tagLength) tag = tag.substr(0, index);
            empty = true;
        }
        ++m_pos;
        tag = tag.substr(0, tag.find('\0'));  // the library compares C strings

        if (tag == "plist") {
            m_hasContent = false;
            if (m_path.empty() && m_haveRoot) return false;
            if (empty) return false;
            m_path.push_back(Level::plist);
            return true;
        }
        if (tag == "/plist") {
            if (!m_hasContent || m_path.empty() || m_path.back() != Level::plist) return false;
            m_path.pop_back();
            return true;
        }
        m_hasContent = true;
        if (tag == "dict") return addNode(true, empty, Level::dict);
        if (tag == "array") return addNode(true, empty, Level::array);
        if (tag == "integer" || tag == "real" || tag == "true" || tag == "false" || tag == "string" || tag == "key" ||
            tag == "data" || tag == "date") {
            // (A key inside a dictionary makes no node: for the depth, a key
            // counts as any other value.)
            if (!empty && !textContent(tag, tagLength)) return false;
            return addNode(false, empty, Level::plist);
        }
        if (tag.starts_with('/')) {
            if (m_path.empty()) return false;
            const std::string_view open = m_path.back() == Level::dict    ? "dict"
                                          : m_path.back() == Level::array ? "array"
                                                                          : "plist";
            if (tag.substr(1) != open) return false;
            m_path.pop_back();
            return --m_parentDepth > 0;  // the root closed: the list is complete
        }
        return false;
    }

    std::string_view m_s;
    std::size_t m_limit;
    std::size_t m_pos = 0;
    std::vector<Level> m_path;      // open plist, array and dict elements
    std::size_t m_parentDepth = 0;  // depth of the node that takes the next value
    bool m_haveRoot = false;
    bool m_hasContent = false;
    bool m_tooDeep = false;
};

}  // namespace

bool xmlPlistNestingWithin(std::string_view xml, std::size_t limit) {
    return LibplistXmlMirror(xml, limit).withinLimit();
}

namespace {

// A big-endian unsigned number of `width` bytes (1 to 8) at `pos`.
std::optional<std::uint64_t> readUnsigned(std::string_view data, std::uint64_t pos, unsigned width) {
    if (width == 0 || width > 8 || pos > data.size() || data.size() - pos < width) return std::nullopt;
    std::uint64_t value = 0;
    for (unsigned i = 0; i < width; ++i) value = (value << 8) | static_cast<unsigned char>(data[pos + i]);
    return value;
}

struct Container {
    std::uint64_t firstRef = 0;  // position of the first reference
    std::uint64_t refCount = 0;  // all references (a dictionary's keys and values)
};

// The references of the object at `offset` when it is an array, set or
// dictionary; none for any other object; false when it is malformed.
bool containerAt(std::string_view data, std::uint64_t offset, unsigned refSize, std::optional<Container>& out) {
    out.reset();
    if (offset >= data.size()) return false;
    const auto marker = static_cast<unsigned char>(data[offset]);
    const unsigned type = marker >> 4;
    if (type != 0xA && type != 0xC && type != 0xD) return true;

    std::uint64_t count = marker & 0x0F;
    std::uint64_t pos = offset + 1;
    if (count == 0x0F) {  // the count follows as an integer object
        if (pos >= data.size()) return false;
        const auto intMarker = static_cast<unsigned char>(data[pos]);
        if ((intMarker >> 4) != 0x1 || (intMarker & 0x0F) > 3) return false;
        const unsigned width = 1u << (intMarker & 0x0F);
        const auto value = readUnsigned(data, pos + 1, width);
        if (!value) return false;
        count = *value;
        pos += 1 + width;
    }
    if (pos > data.size() || count > data.size()) return false;
    const std::uint64_t refs = type == 0xD ? count * 2 : count;
    if (refs > (data.size() - pos) / refSize) return false;
    out = Container{pos, refs};
    return true;
}

}  // namespace

bool binaryPlistNestingWithin(std::string_view data, std::size_t limit) {
    constexpr std::size_t trailerSize = 32;
    if (data.size() < 8 + trailerSize) return false;
    const std::uint64_t trailer = data.size() - trailerSize;
    const unsigned offsetSize = static_cast<unsigned char>(data[trailer + 6]);
    const unsigned refSize = static_cast<unsigned char>(data[trailer + 7]);
    const auto objectCount = readUnsigned(data, trailer + 8, 8);
    const auto topObject = readUnsigned(data, trailer + 16, 8);
    const auto tableOffset = readUnsigned(data, trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 || !objectCount || !topObject || !tableOffset ||
        *objectCount == 0 || *objectCount > data.size() || *topObject >= *objectCount || *tableOffset > trailer ||
        (trailer - *tableOffset) / offsetSize < *objectCount)
        return false;

    auto offsetOf = [&](std::uint64_t object) {
        return readUnsigned(data, *tableOffset + object * offsetSize, offsetSize);
    };

    // Per object: 0 not yet seen, `open` while on the path being followed (met
    // again, it is a cycle), else 1 + the most containers on any path below
    // and including it. Depth first with an explicit stack of open containers.
    constexpr std::uint32_t open = UINT32_MAX;
    std::vector<std::uint32_t> seen(static_cast<std::size_t>(*objectCount), 0);
    // Per finished object: the nodes the library builds for it. It builds a
    // copy of an object for every reference to it, so objects shared many
    // times over (each array holding the next one twice) would become
    // billions of nodes. Without shared containers every node stands for a
    // reference of at least one byte, so a real list stays within its size.
    const std::uint64_t maxNodes = data.size();
    std::vector<std::uint64_t> nodes(static_cast<std::size_t>(*objectCount), 0);
    struct Frame {
        std::uint64_t object;
        Container refs;
        std::uint64_t next = 0;
        std::uint32_t deepest = 0;  // containers below, on the deepest path so far
        std::uint64_t nodes = 1;    // this container and what it holds so far
    };
    std::vector<Frame> stack;

    // Counts `count` more nodes into the innermost open container.
    auto addNodes = [&](std::uint64_t count) {
        if (stack.empty()) return count <= maxNodes;
        Frame& frame = stack.back();
        frame.nodes += std::min(count, maxNodes + 1);
        return frame.nodes <= maxNodes;
    };

    // Leaves are finished at once; containers are opened.
    auto enter = [&](std::uint64_t object) -> bool {
        const auto offset = offsetOf(object);
        std::optional<Container> refs;
        if (!offset || !containerAt(data, *offset, refSize, refs)) return false;
        if (!refs) {
            seen[object] = 1;
            nodes[object] = 1;
            return addNodes(1);
        }
        if (stack.size() + 1 > limit) return false;
        seen[object] = open;
        stack.push_back(Frame{object, *refs});
        return true;
    };

    if (!enter(*topObject)) return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.refs.refCount) {
            const std::uint32_t containers = frame.deepest + 1;
            const std::uint64_t held = frame.nodes;
            seen[frame.object] = containers + 1;
            nodes[frame.object] = held;
            stack.pop_back();
            if (!stack.empty()) stack.back().deepest = std::max(stack.back().deepest, containers);
            if (!addNodes(held)) return false;
            continue;
        }
        const auto child = readUnsigned(data, frame.refs.firstRef + frame.next * refSize, refSize);
        ++frame.next;
        if (!child || *child >= *objectCount) return false;
        const std::uint32_t known = seen[*child];
        if (known == open) return false;
        if (known != 0) {
            const std::uint32_t containers = known - 1;
            if (stack.size() + containers > limit) return false;
            frame.deepest = std::max(frame.deepest, containers);
            if (!addNodes(nodes[*child])) return false;
            continue;
        }
        if (!enter(*child)) return false;
    }
    return true;
}

}  // namespace harrowfen::platform
