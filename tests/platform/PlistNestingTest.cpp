#include "platform/PlistNesting.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstdlib>
#include <string>

#include "platform/PropertyList.h"
#include "support/ReadFile.h"

namespace harrowfen::platform {
namespace {

// `depth` arrays, each holding the next; the innermost holds one string.
plist_t nestedArrays(int depth) {
    plist_t inner = plist_new_string("leaf");
    for (int i = 0; i < depth; ++i) {
        plist_t array = plist_new_array();
        plist_array_append_item(array, inner);
        inner = array;
    }
    return inner;
}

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
    std::string body = "bplist00";
    std::vector<std::uint32_t> offsets;
    auto put32 = [](std::string& out, std::uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
    };
    for (std::uint32_t i = 0; i < depth; ++i) {
        offsets.push_back(static_cast<std::uint32_t>(body.size()));
        if (i + 1 == depth) {
            body += '\xA0';
        } else {
            body += '\xA1';
            put32(body, i + 1);
        }
    }
    const auto table = static_cast<std::uint32_t>(body.size());
    for (auto o : offsets) put32(body, o);
    body += std::string(6, '\0');
    body += '\x04';
    body += '\x04';
    for (std::uint64_t v : {std::uint64_t{depth}, std::uint64_t{0}, std::uint64_t{table}})
        for (int shift = 56; shift >= 0; shift -= 8) body += static_cast<char>((v >> shift) & 0xFF);
    return body;
}

TEST(PlistNesting, TheLimitHoldsForBothFormats) {
    for (bool binary : {false, true}) {
        const std::string atLimit = written(nestedArrays(256), binary);
        const std::string beyond = written(nestedArrays(257), binary);
        EXPECT_TRUE(parsePropertyList(atLimit.data(), atLimit.size())) << binary;
        EXPECT_FALSE(parsePropertyList(beyond.data(), beyond.size())) << binary;
    }
    EXPECT_TRUE(binaryPlistNestingWithin(deepBinary(256), 256));
    EXPECT_FALSE(binaryPlistNestingWithin(deepBinary(257), 256));
}

TEST(PlistNesting, DeepInputIsRefusedInsteadOfOverflowingTheStack) {
    // Each of these ends the program inside libplist when parsed unchecked.
    const std::string binary = deepBinary(200'000);
    EXPECT_FALSE(parsePropertyList(binary.data(), binary.size()));

    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 1'000'000; ++i) xml += "<array>";
    for (int i = 0; i < 1'000'000; ++i) xml += "</array>";
    xml += "</plist>";
    EXPECT_FALSE(parsePropertyList(xml.data(), xml.size()));
}

TEST(PlistNesting, XmlCountsOnlyRealContainerTags) {
    auto wrap = [](const std::string& body) {
        return "<?xml version=\"1.0\"?><!DOCTYPE plist><plist version=\"1.0\">" + body + "</plist>";
    };
    EXPECT_TRUE(xmlPlistNestingWithin(wrap("<array><array/><dict/><array /></array>"), 1));
    EXPECT_FALSE(xmlPlistNestingWithin(wrap("<array><dict></dict></array>"), 1));
    EXPECT_TRUE(xmlPlistNestingWithin(wrap("<array><!-- <array><array> --></array>"), 1));
    EXPECT_TRUE(xmlPlistNestingWithin(wrap("<array><string><![CDATA[<dict><dict>]]></string></array>"), 1));
    // A closing tag hidden in a comment does not close anything.
    EXPECT_FALSE(xmlPlistNestingWithin(wrap("<array><!-- </array> --><array></array></array>"), 1));
    EXPECT_FALSE(xmlPlistNestingWithin(wrap("<array ><dict\n>"), 1));
    EXPECT_TRUE(xmlPlistNestingWithin("", 1));
    EXPECT_TRUE(xmlPlistNestingWithin("<array", 1));
}

TEST(PlistNesting, BinaryGraphsMustBeWellFormed) {
    const std::string fixture = harrowfen::testing::readFile(HARROWFEN_FIXTURES "/device-binary.plist");
    EXPECT_TRUE(binaryPlistNestingWithin(fixture, 1));
    EXPECT_FALSE(binaryPlistNestingWithin(fixture, 0));

    // Shared objects are followed once and counted at their deepest.
    plist_t shared = nestedArrays(3);
    plist_t dict = plist_new_dict();
    plist_dict_set_item(dict, "a", plist_copy(shared));
    plist_dict_set_item(dict, "b", shared);
    const std::string twice = written(dict, true);
    EXPECT_TRUE(binaryPlistNestingWithin(twice, 4));
    EXPECT_FALSE(binaryPlistNestingWithin(twice, 3));

    // An array that holds itself.
    std::string cycle = deepBinary(2);
    cycle[8 + 4] = '\0';  // object 0 now refers to object 0
    EXPECT_FALSE(binaryPlistNestingWithin(cycle, 256));

    EXPECT_FALSE(binaryPlistNestingWithin("bplist00", 256));
    EXPECT_FALSE(binaryPlistNestingWithin(fixture.substr(0, fixture.size() - 1), 256));
    std::string badRef = deepBinary(2);
    badRef[8 + 4] = '\x07';  // refers past the last object
    EXPECT_FALSE(binaryPlistNestingWithin(badRef, 256));
}

}  // namespace
}  // namespace harrowfen::platform
