/*
 * Tests the nesting checks that guard libplist's recursive readers. parsePropertyList must accept
 * exactly the depth limit and refuse anything beyond it, in both XML and binary form.
 * xmlPlistNestingWithin and binaryPlistNestingWithin must agree with what the library itself
 * builds. Deep documents are written iteratively or byte by byte, since building them through
 * libplist would recurse. libplistBuilds measures the library's result with an explicit stack and
 * is the reference for fixed cases and for seeded random documents from TrickyXml and
 * randomBinary, including shared, cyclic and out-of-range binary references.
 */
#include "platform/PlistNesting.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/PropertyList.h"
#include "support/ReadFile.h"

namespace harrowfen::platform {
namespace {

// `depth` arrays, each holding the next; the innermost holds one string.
plist_t nestedArrays(int depth) {
    // The leaf string is wrapped depth times, so nestedArrays(256) yields 256 arrays on one path
    // plus the string, which adds no level.
    plist_t inner = plist_new_string("leaf");
    for (int i = 0; i < depth; ++i) {
        plist_t array = plist_new_array();
        plist_array_append_item(array, inner);
        inner = array;
    }
    return inner;
}

// Serializes root and then frees it, so callers hand over ownership; the library's output buffer
// is released with free.
std::string written(plist_t root, bool binary) {
    char* data = nullptr;
    uint32_t length = 0;
    if (binary)
        plist_to_bin(root, &data, &length);
    else
        plist_to_xml(root, &data, &length);
    std::string result(data, length);
    std::free(data);
    plist_free(root);
    return result;
}

// A binary property list of `depth` one-element arrays, written by hand so
// that no recursive writer is needed: object i holds object i + 1.
std::string deepBinary(std::uint32_t depth) {
    // Objects follow the eight-byte header. In deepBinary(2), object 0 takes bytes 8 to 12 (its
    // marker plus a four-byte reference to object 1) and object 1 is byte 13.
    std::string body = "bplist00";
    std::vector<std::uint32_t> offsets;
    auto put32 = [](std::string& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
    };
    for (std::uint32_t i = 0; i < depth; ++i) {
        offsets.push_back(static_cast<std::uint32_t>(body.size()));
        if (i + 1 == depth) {
            // The last object is an empty array, so the depth counts arrays alone.
            body += '\xA0';
        } else {
            body += '\xA1';
            put32(body, i + 1);
        }
    }
    // The offset table starts right after the objects, with one four-byte big-endian entry per
    // object.
    const auto table = static_cast<std::uint32_t>(body.size());
    for (auto o : offsets) put32(body, o);
    // The trailer is six zero bytes, then offset and reference sizes of four, then object count,
    // top object 0 and the table's offset as 64-bit big-endian numbers.
    body += std::string(6, '\0');
    body += '\x04';
    body += '\x04';
    for (std::uint64_t v : {std::uint64_t{depth}, std::uint64_t{0}, std::uint64_t{table}})
        for (int shift = 56; shift >= 0; shift -= 8) body += static_cast<char>((v >> shift) & 0xFF);
    return body;
}

TEST(PlistNesting, TheLimitHoldsForBothFormats) {
    for (bool binary : {false, true}) {
        // 256 levels are accepted and 257 refused, in XML and binary alike; the streamed flag
        // names the failing format.
        const std::string atLimit = written(nestedArrays(256), binary);
        const std::string beyond = written(nestedArrays(257), binary);
        EXPECT_TRUE(parsePropertyList(atLimit.data(), atLimit.size())) << binary;
        EXPECT_FALSE(parsePropertyList(beyond.data(), beyond.size())) << binary;
    }
    // The binary check is also called directly, with the limit as an argument, on hand-written
    // data of the same two depths.
    EXPECT_TRUE(binaryPlistNestingWithin(deepBinary(256), 256));
    EXPECT_FALSE(binaryPlistNestingWithin(deepBinary(257), 256));
}

TEST(PlistNesting, DeepInputIsRefusedInsteadOfOverflowingTheStack) {
    // Each of these ends the program inside libplist when parsed unchecked.
    const std::string binary = deepBinary(200'000);
    // Reaching the expectation at all shows the check refused the input before any recursive parse
    // could run.
    EXPECT_FALSE(parsePropertyList(binary.data(), binary.size()));

    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 1'000'000; ++i) xml += "<array>";
    for (int i = 0; i < 1'000'000; ++i) xml += "</array>";
    xml += "</plist>";
    EXPECT_FALSE(parsePropertyList(xml.data(), xml.size()));
}

// What libplist builds from `text`, measured without recursion: the most
// arrays and dictionaries on one path, and the number of nodes. None when it
// builds nothing.
struct Built {
    // Counts only arrays and dictionaries: a leaf at level 5 below four arrays leaves depth at 4.
    std::size_t depth = 0;
    // Every node built, with each dictionary key counted as one more.
    std::size_t nodes = 0;
};

std::optional<Built> libplistBuilds(const std::string& text) {
    plist_t root = nullptr;
    plist_from_memory(text.data(), static_cast<uint32_t>(text.size()), &root);
    // Whatever the call returns, a null root means the library built nothing.
    if (!root) return std::nullopt;
    Built built;
    // An explicit stack of node and level, with the root at level 1, so even a very deep result is
    // walked without recursion.
    std::vector<std::pair<plist_t, std::size_t>> pending{{root, 1}};
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        ++built.nodes;
        const plist_type type = plist_get_node_type(node);
        if (type == PLIST_ARRAY) {
            built.depth = std::max(built.depth, level);
            for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
                pending.emplace_back(plist_array_get_item(node, i), level + 1);
        } else if (type == PLIST_DICT) {
            built.depth = std::max(built.depth, level);
            plist_dict_iter it = nullptr;
            plist_dict_new_iter(node, &it);
            // plist_dict_next_item leaves value null once the keys run out; the key is freed
            // before that check so none leaks.
            for (;;) {
                char* key = nullptr;
                plist_t value = nullptr;
                plist_dict_next_item(node, it, &key, &value);
                std::free(key);
                if (!value) break;
                ++built.nodes;  // the key
                pending.emplace_back(value, level + 1);
            }
            std::free(it);
        }
    }
    plist_free(root);
    return built;
}

TEST(PlistNesting, XmlIsReadAsTheLibraryReadsIt) {
    struct Case {
        const char* label;
        std::string text;
        std::size_t depth;  // arrays and dictionaries on the deepest path
    };
    const std::string head = "<?xml version=\"1.0\"?><!DOCTYPE plist><plist version=\"1.0\">";
    using namespace std::string_literals;
    // Each case carries the depth the library really builds; the check must accept the text at
    // that depth and refuse it one level lower.
    const Case cases[] = {
        {"empty containers are a level", head + "<array><array/><dict/><array /></array></plist>", 2},
        {"tags in a comment", head + "<array><!-- <array><array> --></array></plist>", 1},
        {"a closing tag in a comment closes nothing", head + "<array><!-- </array> --><array/></array></plist>", 2},
        {"tags in CDATA", head + "<array><string><![CDATA[</string></array><dict>]]></string><array/></array></plist>",
         2},
        {"a comment inside a string", head + "<array><string>a<!-- </string></array> --></string><array/></array>", 2},
        {"<?> is a whole processing instruction", "<?><plist><array><array><array/></array></array></plist>", 3},
        {"a quoted ?> does not end one", "<? \"?></plist><array>\" ?><plist><array><array/></array></plist>", 2},
        {"a document type's internal subset",
         "<!DOCTYPE x [ <!ENTITY a \"]>\"> </array> ]><plist><array><array/></array></plist>", 2},
        {"a quoted > in an attribute", head + "<array x=\"><!--\"><array/></array></plist>", 2},
        {"a NUL byte ends a tag name", head + "<array\0x><array\0y/></array></plist>"s, 2},
        {"an empty root keeps what follows", head + "<array/><array><array/></array></plist>", 3},
        {"a plist element inside an array", head + "<array><plist><array/></plist></array></plist>", 2},
        {"a lone value is the whole list", head + "<string>x</string><array><array/></array></plist>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<Built> built = libplistBuilds(c.text);
        ASSERT_TRUE(built);
        EXPECT_EQ(built->depth, c.depth);
        EXPECT_TRUE(xmlPlistNestingWithin(c.text, c.depth));
        // A depth of 0 is skipped here, since c.depth - 1 would wrap around as a size_t.
        if (c.depth > 0) {
            EXPECT_FALSE(xmlPlistNestingWithin(c.text, c.depth - 1));
        }
    }
    // Empty or cut-off text holds no complete container and passes.
    EXPECT_TRUE(xmlPlistNestingWithin("", 1));
    EXPECT_TRUE(xmlPlistNestingWithin("<array", 1));
}

// 1.75 MB that ended the program inside the library: "<?>" hid the nesting
// from an earlier check, which looked for "?>" only after "<?".
std::string processingInstructionBomb() {
    // Three bytes of "<?>" plus 250,000 times the seven bytes of "<array>" make 1,750,003 bytes,
    // none of them closed.
    std::string text = "<?>";
    for (int i = 0; i < 250'000; ++i) text += "<array>";
    return text;
}

TEST(PlistNesting, TheProcessingInstructionBombIsRefused) {
    const std::string bomb = processingInstructionBomb();
    EXPECT_FALSE(xmlPlistNestingWithin(bomb, maxPlistNesting));
    EXPECT_FALSE(parsePropertyList(bomb.data(), bomb.size()));
    // The same bomb behind a real declaration, a comment, or an instruction holding quotes must
    // still be caught.
    for (const std::string& variant : {"<?xml version=\"1.0\"?>" + bomb, "<!-- -->" + bomb, "<? \"\" ?>" + bomb})
        EXPECT_FALSE(parsePropertyList(variant.data(), variant.size()));
}

// Random documents with every nesting trick, against the library itself:
// whenever the check lets a document through, what the library builds from
// it must be within the limit. Seeded, so a failure repeats.
class TrickyXml {
public:
    // The fixed seed makes every run build the same documents.
    explicit TrickyXml(std::uint32_t seed) : m_rng(seed) {}

    std::string document() {
        std::string text;
        text += pickOf({"", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<?>", "<? \"?>\" ?>", "<?\?>"});
        text += pickOf({"", "<!DOCTYPE plist PUBLIC \"-//x//y\" \"z.dtd\">", "<!DOCTYPE x [ <!-- ]> --> \"]>\" ]>"});
        text += noise() + "<plist version=\"1.0\">" + noise() + value(0) + noise() + "</plist>";
        // Zero to three edits follow, so documents are often broken in ways no generator rule
        // produces.
        for (int edits = pick(4); edits > 0; --edits) mutate(text);
        return text;
    }

private:
    // Uniform over 0 to n - 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    std::string pickOf(std::initializer_list<std::string> options) {
        return *(options.begin() + pick(static_cast<int>(options.size())));
    }

    // Text the library passes over, often holding tags that must not count.
    std::string noise() {
        switch (pick(10)) {
            case 0:
                return "<!-- <array><array></array> -->";
            case 1:
                return "<!-- </array></dict> -->";
            case 2:
                return "<? <array> \"?>\" ?>";
            case 3:
                return "<?>";
            case 4:
                return "\n  ";
            default:
                return "";
        }
    }

    std::string value(int depth) {
        // Containers occur only at depths 0 to 6, seven times in ten, so a document holds at most
        // seven nested containers before mutation.
        const bool container = depth < 7 && pick(10) < 7;
        if (!container) {
            // Leaves include strings whose CDATA, comment or escaped text looks like tags that
            // must not be counted.
            switch (pick(6)) {
                case 0:
                    return "<string><![CDATA[</string></array><array>]]></string>";
                case 1:
                    return "<string>a<!-- </string></array> -->b</string>";
                case 2:
                    return "<integer>7</integer>";
                case 3:
                    return "<true/>";
                case 4:
                    return "<string/>";
                default:
                    return "<string>&lt;array&gt;</string>";
            }
        }
        // One container in three is a dictionary, and each of its children gets a key first.
        const bool dict = pick(3) == 0;
        const std::string name = dict ? "dict" : "array";
        // Two choices in eight give an empty element, written with or without a space.
        switch (pick(8)) {
            case 0:
                return "<" + name + "/>";
            case 1:
                return "<" + name + " />";
            default:
                break;
        }
        // The opening tag may carry a quoted > or <!--, or a NUL after the name, each of which
        // would mislead a scanner that only matches tags.
        std::string text = "<" + name + pickOf({"", " ", " x=\">\"", " y=\"<!--\"", std::string(1, '\0') + "z"}) + ">";
        for (int children = pick(4); children > 0; --children) {
            text += noise();
            if (dict) text += "<key>k</key>";
            text += value(depth + 1);
        }
        return text + noise() + "</" + name + pickOf({">", " >"});
    }

    void mutate(std::string& text) {
        static const std::string pieces[] = {"<array>",  "</array>",  "<dict>",   "</dict>",
                                             "<array/>", "<plist>",   "</plist>", "<?",
                                             "?>",       "<?>",       "\"",       "<!--",
                                             "-->",      "<![CDATA[", "]]>",      "<!DOCTYPE x [",
                                             "]>",       ">",         "<",        std::string(1, '\0')};
        // Any position from the start to just past the end.
        const std::size_t at = static_cast<std::size_t>(pick(static_cast<int>(text.size()) + 1));
        // Inserts a piece, erases up to seven bytes, or repeats up to 39 following bytes in place,
        // which can duplicate an opening tag and deepen the nesting.
        switch (pick(3)) {
            case 0:
                text.insert(at, pieces[pick(std::size(pieces))]);
                break;
            case 1:
                text.erase(at, static_cast<std::size_t>(pick(8)));
                break;
            default:
                text.insert(at, text.substr(at, static_cast<std::size_t>(pick(40))));
                break;
        }
    }

    std::mt19937 m_rng;
};

TEST(PlistNesting, RandomXmlNeverGetsPastTheCheckTooDeep) {
    constexpr std::size_t limit = 3;
    TrickyXml generator(20261217);
    int builtDeep = 0;  // documents the library built right at the limit
    for (int i = 0; i < 10'000; ++i) {
        const std::string text = generator.document();
        // Only documents the check lets through matter; any of those the library builds must stay
        // within the limit.
        if (!xmlPlistNestingWithin(text, limit)) continue;
        if (const std::optional<Built> built = libplistBuilds(text)) {
            ASSERT_LE(built->depth, limit) << "document " << i << ": " << ::testing::PrintToString(text);
            if (built->depth == limit) ++builtDeep;
        }
    }
    EXPECT_GT(builtDeep, 100) << builtDeep;  // the tricks were exercised, not all refused
}

// Random binary lists whose objects refer to one another freely: shared,
// cyclic, out of range.
std::string randomBinary(std::mt19937& rng) {
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // One to ten objects, few enough for one-byte references.
    const int count = 1 + pick(10);
    std::string body = "bplist00";
    std::vector<std::uint32_t> offsets;
    for (int i = 0; i < count; ++i) {
        offsets.push_back(static_cast<std::uint32_t>(body.size()));
        // One reference in ten points at count to count + 2, past the last object. The rest pick
        // any object, itself and earlier ones included, which yields sharing and cycles.
        auto ref = [&] { return static_cast<char>(pick(10) == 0 ? count + pick(3) : pick(count)); };
        switch (pick(4)) {
            case 0: {  // an array
                const int n = pick(4);
                // The marker's low four bits hold the element count, here at most 3.
                body += static_cast<char>(0xA0 | n);
                for (int j = 0; j < n; ++j) body += ref();
                break;
            }
            case 1: {  // a dictionary: keys, then values
                const int n = pick(3);
                body += static_cast<char>(0xD0 | n);
                for (int j = 0; j < 2 * n; ++j) body += ref();
                break;
            }
            case 2:
                body += "\x51k";
                break;  // a one-letter string
            default:
                body += "\x10\x07";
                break;  // an integer
        }
    }
    const auto table = static_cast<std::uint64_t>(body.size());
    for (std::uint32_t offset : offsets) body += static_cast<char>(offset);
    body += std::string(6, '\0');
    body += '\x01';  // offset size
    body += '\x01';  // reference size
    // The top object is also picked at random, so it need not be object 0.
    for (std::uint64_t v : {static_cast<std::uint64_t>(count), static_cast<std::uint64_t>(pick(count)), table})
        for (int shift = 56; shift >= 0; shift -= 8) body += static_cast<char>((v >> shift) & 0xFF);
    return body;
}

TEST(PlistNesting, RandomBinaryGraphsNeverGetPastTheCheckTooDeepOrTooLarge) {
    constexpr std::size_t limit = 3;
    std::mt19937 rng(20261217);
    int shared = 0;  // accepted lists the library built with more nodes than objects
    for (int i = 0; i < 10'000; ++i) {
        const std::string data = randomBinary(rng);
        // Longer lists are skipped, since one-byte offsets written with a char cast would wrap
        // past 255.
        if (data.size() > 255 || !binaryPlistNestingWithin(data, limit)) continue;
        if (const std::optional<Built> built = libplistBuilds(data)) {
            ASSERT_LE(built->depth, limit) << "list " << i;
            // Besides depth, an accepted list may build no more nodes than it has bytes, which
            // rules out sharing that multiplies.
            ASSERT_LE(built->nodes, data.size()) << "list " << i;
            if (built->nodes > static_cast<std::size_t>(static_cast<unsigned char>(data[data.size() - 25]))) ++shared;
        }
    }
    EXPECT_GT(shared, 100) << shared;
}

TEST(PlistNesting, SharedObjectsThatMultiplyAreRefused) {
    // Object i is an array holding object i + 1 twice: 2^40 nodes from 40 objects.
    std::string body = "bplist00";
    std::vector<std::uint8_t> offsets;
    constexpr int count = 40;
    // Each array object takes three bytes, so the objects end at byte 127 and one-byte offsets
    // suffice.
    for (int i = 0; i < count; ++i) {
        offsets.push_back(static_cast<std::uint8_t>(body.size()));
        if (i + 1 == count) {
            body += "\x10\x07";
        } else {
            body += '\xA2';
            body += static_cast<char>(i + 1);
            body += static_cast<char>(i + 1);
        }
    }
    const auto table = static_cast<std::uint64_t>(body.size());
    for (std::uint8_t offset : offsets) body += static_cast<char>(offset);
    body += std::string(6, '\0');
    body += "\x01\x01";
    for (std::uint64_t v : {std::uint64_t{count}, std::uint64_t{0}, table})
        for (int shift = 56; shift >= 0; shift -= 8) body += static_cast<char>((v >> shift) & 0xFF);
    EXPECT_FALSE(binaryPlistNestingWithin(body, maxPlistNesting));
    EXPECT_FALSE(parsePropertyList(body.data(), body.size()));
}

TEST(PlistNesting, BinaryGraphsMustBeWellFormed) {
    const std::string fixture = harrowfen::testing::readFile(HARROWFEN_FIXTURES "/device-binary.plist");
    // The fixture is one level deep: it is accepted at 1 and refused at 0.
    EXPECT_TRUE(binaryPlistNestingWithin(fixture, 1));
    EXPECT_FALSE(binaryPlistNestingWithin(fixture, 0));

    // Shared objects are followed once and counted at their deepest.
    plist_t shared = nestedArrays(3);
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "a", plist_copy(shared));
    plist_dict_set_item(dict, "b", shared);
    // A dictionary holding the three-array chain twice, so four levels counting the dictionary.
    const std::string twice = written(dict, true);
    EXPECT_TRUE(binaryPlistNestingWithin(twice, 4));
    EXPECT_FALSE(binaryPlistNestingWithin(twice, 3));

    // An array that holds itself.
    std::string cycle = deepBinary(2);
    // Byte 12 is the low byte of object 0's four-byte reference, which held 1.
    cycle[8 + 4] = '\0';  // object 0 now refers to object 0
    EXPECT_FALSE(binaryPlistNestingWithin(cycle, 256));

    // A bare header with no trailer, and a fixture one byte short, are both refused as malformed.
    EXPECT_FALSE(binaryPlistNestingWithin("bplist00", 256));
    EXPECT_FALSE(binaryPlistNestingWithin(fixture.substr(0, fixture.size() - 1), 256));
    std::string badRef = deepBinary(2);
    // The same byte, now giving a reference to object 7 where only objects 0 and 1 exist.
    badRef[8 + 4] = '\x07';  // refers past the last object
    EXPECT_FALSE(binaryPlistNestingWithin(badRef, 256));
}

}  // namespace
}  // namespace harrowfen::platform
