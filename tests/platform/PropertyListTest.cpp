/*
 * Tests reading property lists, in both XML and binary form, into a PropertyList. readPropertyList
 * takes a file path and an optional byte limit, and parsePropertyList takes a buffer and its
 * length. Either gives a list that tests false when nothing usable was read. A list tests true
 * even when its root is not a dictionary. value(key) returns a pointer to the entry, or nullptr
 * when the key is missing or the root is not a dictionary. The static asString and asBool give
 * std::nullopt for a null pointer or for a value of another type, so lookups chain without checks.
 * Reading refuses anything but a non-empty regular file within the limit.
 */
#include "platform/PropertyList.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/ReadFile.h"
#include "support/TempFolder.h"

namespace harrowfen::platform {
namespace {

using harrowfen::testing::TempFolder;

// The name holds non-ASCII characters, so the test also checks UTF-8 decoding. The integer under
// "state" supplies a value of the wrong type for both converters.
const std::string kDevicePlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>name</key>
	<string>iPad Air – 11 “M2”</string>
	<key>runtime</key>
	<string>com.apple.CoreSimulator.SimRuntime.iOS-17-5</string>
	<key>isDeleted</key>
	<true/>
	<key>state</key>
	<integer>3</integer>
</dict>
</plist>
)";

TEST(PropertyList, ReadsAnXmlDictionary) {
    TempFolder temp;
    const auto list = readPropertyList(temp.writeFile("device.plist", kDevicePlist));
    ASSERT_TRUE(list.isDictionary());
    EXPECT_EQ(PropertyList::asString(list.value("name")), "iPad Air \u2013 11 \u201cM2\u201d");
    EXPECT_EQ(PropertyList::asString(list.value("runtime")), "com.apple.CoreSimulator.SimRuntime.iOS-17-5");
    EXPECT_EQ(PropertyList::asBool(list.value("isDeleted")), true);
    // Values of another type are not texts or flags.
    EXPECT_EQ(PropertyList::asString(list.value("state")), std::nullopt);
    EXPECT_EQ(PropertyList::asBool(list.value("name")), std::nullopt);
    // A missing key is a null pointer, and the converters accept that pointer and give nullopt.
    EXPECT_EQ(list.value("missing"), nullptr);
    EXPECT_EQ(PropertyList::asString(list.value("missing")), std::nullopt);
}

TEST(PropertyList, ReadsABinaryFixture) {
    // The binary fixture stores isDeleted as false, and it must read as false, not as absent.
    const auto list = readPropertyList(HARROWFEN_FIXTURES "/device-binary.plist");
    ASSERT_TRUE(list.isDictionary());
    EXPECT_EQ(PropertyList::asString(list.value("name")), "iPhone 16 Pro");
    EXPECT_EQ(PropertyList::asString(list.value("runtime")), "com.apple.CoreSimulator.SimRuntime.iOS-18-2");
    EXPECT_EQ(PropertyList::asBool(list.value("isDeleted")), false);
}

TEST(PropertyList, ANonDictionaryRootHasNoValues) {
    TempFolder temp;
    const auto list =
        readPropertyList(temp.writeFile("array.plist",
                                        "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>name</string>"
                                        "</array></plist>"));
    // The array parses, so the list tests true, but a key lookup on a non-dictionary root finds
    // nothing, even for text that appears in the array.
    ASSERT_TRUE(list);
    EXPECT_FALSE(list.isDictionary());
    EXPECT_EQ(list.value("name"), nullptr);
}

TEST(PropertyList, OnlyRegularFilesAreRead) {
    TempFolder temp;
    const std::string real = temp.writeFile("real.plist", kDevicePlist);
    ASSERT_TRUE(readPropertyList(real));

    // A FIFO in the file's place must neither block nor be read.
    const std::string fifo = temp / "fifo.plist";
    // Opening a FIFO for reading would wait for a writer, so this line returning at all shows the
    // FIFO is refused before it is opened.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(readPropertyList(fifo));

    // A symbolic link in the file's place is not followed.
    const std::string link = temp / "link.plist";
    ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
    // The link points at a file that reads fine, so the check applies to the path itself, not to
    // its target.
    EXPECT_FALSE(readPropertyList(link));

    EXPECT_FALSE(readPropertyList(temp.makeFolder("folder.plist")));
    EXPECT_FALSE(readPropertyList(temp / "missing.plist"));
    EXPECT_FALSE(readPropertyList(temp.writeFile("empty.plist", "")));
    // /dev/null is a character device that reads as empty, and it is refused just like the empty
    // regular file above.
    EXPECT_FALSE(readPropertyList("/dev/null"));
}

TEST(PropertyList, FilesAboveTheLimitAreRefused) {
    TempFolder temp;
    const std::string path = temp.writeFile("device.plist", kDevicePlist);
    // The limit is inclusive: a limit of exactly the file's size reads it, and one byte less
    // refuses it.
    EXPECT_TRUE(readPropertyList(path, kDevicePlist.size()));
    EXPECT_FALSE(readPropertyList(path, kDevicePlist.size() - 1));

    // The default limit is 16 MiB: one byte more is refused unread (the file
    // is sparse, so this costs no disk).
    const std::string large = temp.writeFile("large.plist", kDevicePlist);
    // 16 * 1024 * 1024 + 1 is 16777217 bytes, one over the default limit.
    ASSERT_EQ(::truncate(large.c_str(), 16 * 1024 * 1024 + 1), 0);
    EXPECT_FALSE(readPropertyList(large));
}

TEST(PropertyList, GarbageGivesNothing) {
    TempFolder temp;
    const std::string binary = harrowfen::testing::readFile(HARROWFEN_FIXTURES "/device-binary.plist");
    ASSERT_GT(binary.size(), 40u);
    // Raw bytes, a bare binary header, a header followed by 64 bytes of 0xff, and the first halves
    // of both valid fixtures.
    const std::string cases[] = {
        "not a property list at all",
        std::string("\0\1\2\3\xff\xfe", 6),
        "bplist00",
        "bplist00" + std::string(64, '\xff'),
        binary.substr(0, binary.size() / 2),              // truncated binary
        kDevicePlist.substr(0, kDevicePlist.size() / 2),  // truncated XML
    };
    for (const auto& content : cases) {
        const auto list = readPropertyList(temp.writeFile("garbage.plist", content));
        // The size names the failing case, since some contents are unprintable.
        EXPECT_FALSE(list) << content.size();
    }
    // A key without a value may parse, but yields no text under that key.
    const auto keyOnly = readPropertyList(
        temp.writeFile("key.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key></dict></plist>"));
    EXPECT_EQ(PropertyList::asString(keyOnly.value("a")), std::nullopt);
    // A null buffer, or a real buffer with length zero, gives an empty list.
    EXPECT_FALSE(parsePropertyList(nullptr, 0));
    EXPECT_FALSE(parsePropertyList("x", 0));
}

}  // namespace
}  // namespace harrowfen::platform
