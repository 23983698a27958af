#include "platform/PlistNesting.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace harrowfen::platform {

namespace {

bool startsWith(std::string_view text, std::size_t pos, std::string_view prefix) {
    return text.substr(pos, prefix.size()) == prefix;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Position just after `terminator` at or after `from`; npos when absent.
std::size_t after(std::string_view text, std::size_t from, std::string_view terminator) {
    const auto at = text.find(terminator, from);
    return at == std::string_view::npos ? at : at + terminator.size();
}

}  // namespace

bool xmlPlistNestingWithin(std::string_view xml, std::size_t limit) {
    std::size_t depth = 0;
    std::size_t pos = 0;
    while ((pos = xml.find('<', pos)) != std::string_view::npos) {
        if (startsWith(xml, pos, "<!--")) {
            pos = after(xml, pos + 4, "-->");
        } else if (startsWith(xml, pos, "<![CDATA[")) {
            pos = after(xml, pos + 9, "]]>");
        } else if (startsWith(xml, pos, "<?")) {
            pos = after(xml, pos + 2, "?>");
        } else if (startsWith(xml, pos, "<!")) {
            pos = after(xml, pos + 2, ">");
        } else if (xml.substr(pos + 1, 1) == "/") {
            if ((startsWith(xml, pos, "</array") || startsWith(xml, pos, "</dict")) && depth > 0) --depth;
            pos = after(xml, pos + 2, ">");
        } else {
            const std::size_t nameStart = pos + 1;
            std::size_t nameEnd = nameStart;
            while (nameEnd < xml.size() && !isSpace(xml[nameEnd]) && xml[nameEnd] != '>' && xml[nameEnd] != '/')
                ++nameEnd;
            const std::string_view name = xml.substr(nameStart, nameEnd - nameStart);
            const std::size_t end = xml.find('>', nameEnd);
            const bool selfClosing = end != std::string_view::npos && end > nameStart && xml[end - 1] == '/';
            if ((name == "array" || name == "dict") && !selfClosing && ++depth > limit) return false;
            pos = end == std::string_view::npos ? end : end + 1;
        }
        if (pos == std::string_view::npos) break;
    }
    return true;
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
    struct Frame {
        std::uint64_t object;
        Container refs;
        std::uint64_t next = 0;
        std::uint32_t deepest = 0;  // containers below, on the deepest path so far
    };
    std::vector<Frame> stack;

    // Leaves are finished at once; containers are opened.
    auto enter = [&](std::uint64_t object) -> bool {
        const auto offset = offsetOf(object);
        std::optional<Container> refs;
        if (!offset || !containerAt(data, *offset, refSize, refs)) return false;
        if (!refs) {
            seen[object] = 1;
            return true;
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
            seen[frame.object] = containers + 1;
            stack.pop_back();
            if (!stack.empty()) stack.back().deepest = std::max(stack.back().deepest, containers);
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
            continue;
        }
        if (!enter(*child)) return false;
    }
    return true;
}

}  // namespace harrowfen::platform
