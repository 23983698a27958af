/*
 * Tests for unpacking an update archive into a folder and for checking the bundle it yields. Each
 * test builds a gzipped tar in a fresh temporary folder from a list of entries and passes it to
 * unpackUpdate. unpackUpdate returns either an UnpackedBundle holding the bundle's path or a
 * QString error. Most tests start from one valid bundle and add a single bad entry, then expect an
 * error and no file written outside the target. checkUnpackedBundle is then run on the result and
 * returns nullopt when the bundle matches the expected build and version and holds a usable
 * program.
 */
#include "update/UpdateArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "UpdateTestSupport.h"
#include "platform/PathFacts.h"
#include "support/ReadFile.h"
#include "support/TempFolder.h"

namespace harrowfen {
namespace {

using testing::ArchiveEntry;
using testing::TempFolder;
using Type = ArchiveEntry::Type;

const std::string kInfo = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleShortVersionString</key><string>1.2</string>
<key>CFBundleVersion</key><string>120</string>
</dict></plist>
)";

// A well-formed bundle with one top-level .app folder, a version file, a program, and a symbolic
// link that stays inside. The program's mode 04777 carries a set-id bit and write access for
// others, which unpacking is expected to strip.
std::vector<ArchiveEntry> validBundle() {
    return {{"Harrowfen.app", Type::folder, {}, 0755},
            {"Harrowfen.app/Info.plist", Type::file, kInfo, 0644},
            {"Harrowfen.app/bin", Type::folder, {}, 0755},
            {"Harrowfen.app/bin/Harrowfen", Type::file, "#!/bin/sh\n", 04777},
            {"Harrowfen.app/share", Type::folder, {}, 0755},
            {"Harrowfen.app/share/current", Type::symlink, "../bin/Harrowfen", 0777}};
}

// Writes the archive under one fixed name, so each call overwrites the previous archive in that
// folder.
std::string writeArchive(const TempFolder& temp, const std::vector<ArchiveEntry>& entries) {
    return temp.writeFile("update.tar.gz", testing::makeTarGz(entries).toStdString());
}

// Mode 04777 must come out as 0755: the set-id bit and the write bit for group and others are
// dropped. lstat is used so the program's own mode is read, not that of a link target.
TEST(UpdateArchive, UnpacksABundleWithoutSetIdBitsOrWritableForOthers) {
    TempFolder temp;
    const std::string into = temp.makeFolder("into");
    const auto result = unpackUpdate(writeArchive(temp, validBundle()), into);
    ASSERT_TRUE(std::holds_alternative<UnpackedBundle>(result)) << std::get<QString>(result).toStdString();
    const std::string bundle = std::get<UnpackedBundle>(result).path;
    EXPECT_EQ(bundle, into + "/Harrowfen.app");
    struct ::stat info {};
    ASSERT_EQ(::lstat((bundle + "/bin/Harrowfen").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u);
    EXPECT_EQ(std::filesystem::read_symlink(bundle + "/share/current"), "../bin/Harrowfen");
    EXPECT_EQ(checkUnpackedBundle(bundle, 120, "1.2"), std::nullopt);
}

// Each case adds one bad entry to an otherwise valid bundle, in a fresh folder, so that only that
// entry can cause the refusal.
TEST(UpdateArchive, RefusesEntriesOutsideTheBundle) {
    struct Case {
        const char* name;
        ArchiveEntry entry;
    } cases[] = {
        {"parent folder", {"Harrowfen.app/../escaped", Type::file, "x"}},
        {"leading parent", {"../escaped", Type::file, "x"}},
        {"absolute path", {"/tmp/harrowfen-escaped", Type::file, "x"}},
        {"second top-level folder", {"Other.app/x", Type::file, "x"}},
        {"top level not a bundle", {"loose-file", Type::file, "x"}},
        {"symbolic link up and out", {"Harrowfen.app/out", Type::symlink, "../../etc"}},
        {"absolute symbolic link", {"Harrowfen.app/out", Type::symlink, "/etc/passwd"}},
        {"hard link", {"Harrowfen.app/hard", Type::hardlink, "Harrowfen.app/Info.plist"}},
        {"named pipe", {"Harrowfen.app/pipe", Type::fifo, ""}},
    };
    for (const auto& c : cases) {
        TempFolder temp;
        const std::string into = temp.makeFolder("into");
        auto entries = validBundle();
        entries.push_back(c.entry);
        const auto result = unpackUpdate(writeArchive(temp, entries), into);
        EXPECT_TRUE(std::holds_alternative<QString>(result)) << c.name;
        // Besides the error, nothing may have been written to the two places the escaping entries
        // name.
        EXPECT_FALSE(std::filesystem::exists(temp / "escaped")) << c.name;
        EXPECT_FALSE(std::filesystem::exists("/tmp/harrowfen-escaped")) << c.name;
    }
}

// The second entry is the same path as the existing program once "./" and the doubled slash are
// removed. The third repeats an existing folder with a trailing slash.
TEST(UpdateArchive, RefusesAnArchiveNamingOnePathTwice) {
    // The same file twice, also spelt differently; a folder twice.
    const std::vector<ArchiveEntry> twice[] = {
        {{"Harrowfen.app/bin/Harrowfen", Type::file, "#!/bin/sh\necho other\n", 0755}},
        {{"./Harrowfen.app/bin//Harrowfen", Type::file, "#!/bin/sh\necho other\n", 0755}},
        {{"Harrowfen.app/bin/", Type::folder, {}, 0755}},
    };
    for (const auto& extra : twice) {
        TempFolder temp;
        const std::string into = temp.makeFolder("into");
        auto entries = validBundle();
        entries.insert(entries.end(), extra.begin(), extra.end());
        const auto result = unpackUpdate(writeArchive(temp, entries), into);
        ASSERT_TRUE(std::holds_alternative<QString>(result)) << extra.front().path;
        EXPECT_EQ(std::get<QString>(result), QStringLiteral("The update archive names the same path twice."));
    }
}

// Read as text from Harrowfen.app/a/b, "s/../.." ends at Harrowfen.app/a, which is inside. But s
// resolves to Harrowfen.app/share, so share/.. is Harrowfen.app and the last .. leaves the bundle.
TEST(UpdateArchive, RefusesAChainOfLinksThatLeadsOut) {
    TempFolder temp;
    const std::string into = temp.makeFolder("into");
    auto entries = validBundle();
    // Each target stays inside when read as text; resolved, the second one leaves the bundle.
    entries.push_back({"Harrowfen.app/a", Type::folder, {}, 0755});
    entries.push_back({"Harrowfen.app/a/b", Type::folder, {}, 0755});
    entries.push_back({"Harrowfen.app/a/b/s", Type::symlink, "../../share", 0777});
    entries.push_back({"Harrowfen.app/a/b/out", Type::symlink, "s/../..", 0777});
    const auto result = unpackUpdate(writeArchive(temp, entries), into);
    ASSERT_TRUE(std::holds_alternative<QString>(result));
    EXPECT_TRUE(std::get<QString>(result).contains("link"));
}

// If lib/Harrowfen were followed through the link, it would overwrite bin/Harrowfen. So the unpack
// must fail and bin/Harrowfen must keep its original text.
TEST(UpdateArchive, NeverWritesThroughALinkInsideTheBundle) {
    TempFolder temp;
    const std::string into = temp.makeFolder("into");
    auto entries = validBundle();
    // lib points at the folder bin; a later entry must not be written through it.
    entries.push_back({"Harrowfen.app/lib", Type::symlink, "bin", 0777});
    entries.push_back({"Harrowfen.app/lib/Harrowfen", Type::file, "replaced"});
    const auto result = unpackUpdate(writeArchive(temp, entries), into);
    EXPECT_TRUE(std::holds_alternative<QString>(result));
    EXPECT_EQ(testing::readFile(into + "/Harrowfen.app/bin/Harrowfen"), "#!/bin/sh\n");
}

// A non-gzip file, a missing path and an archive with no entries must each give an error, not an
// empty bundle.
TEST(UpdateArchive, RefusesWhatIsNotAnArchive) {
    TempFolder temp;
    const std::string into = temp.makeFolder("into");
    EXPECT_TRUE(std::holds_alternative<QString>(unpackUpdate(temp.writeFile("a.tar.gz", "plain text"), into)));
    EXPECT_TRUE(std::holds_alternative<QString>(unpackUpdate(temp / "missing", into)));
    EXPECT_TRUE(std::holds_alternative<QString>(unpackUpdate(writeArchive(temp, {}), into)));
}

// Targets resolve relative to the link's folder. For example, "./../../x" from A.app/a/b climbs to
// A.app/x and so stays inside. "x/../../.." from A.app/a ends above A.app. "../A.app/x" is refused
// even though it comes back into the bundle. An empty target and any absolute target are refused.
TEST(UpdateArchive, LinkTargets) {
    struct Case {
        const char* entry;
        const char* target;
        bool inside;
    } cases[] = {
        {"A.app/share/l", "../bin/x", true}, {"A.app/share/l", "../../x", false}, {"A.app/l", "bin/x", true},
        {"A.app/l", "../A.app/x", false},    {"A.app/l", "/bin/sh", false},       {"A.app/l", "", false},
        {"A.app/a/b/l", "./../../x", true},  {"A.app/a/l", "x/../../..", false},
    };
    for (const auto& c : cases) EXPECT_EQ(linkStaysInside(c.entry, c.target), c.inside) << c.entry << " " << c.target;
}

// A returned error reads as true here. The checks are done in order: wrong build, then wrong
// version, then a program without execute bits, then no program at all, then a program that is a
// link leading outside.
TEST(UpdateArchive, TheUnpackedBundleMustHoldTheAnnouncedVersionAndAProgram) {
    TempFolder temp;
    auto entries = validBundle();
    const std::string into = temp.makeFolder("into");
    const auto result = unpackUpdate(writeArchive(temp, entries), into);
    ASSERT_TRUE(std::holds_alternative<UnpackedBundle>(result));
    const std::string bundle = std::get<UnpackedBundle>(result).path;
    EXPECT_TRUE(checkUnpackedBundle(bundle, 121, "1.2"));
    EXPECT_TRUE(checkUnpackedBundle(bundle, 120, "1.3"));
    ::chmod((bundle + "/bin/Harrowfen").c_str(), 0644);
    EXPECT_TRUE(checkUnpackedBundle(bundle, 120, "1.2"));
    std::filesystem::remove(bundle + "/bin/Harrowfen");
    EXPECT_TRUE(checkUnpackedBundle(bundle, 120, "1.2"));
    std::filesystem::create_symlink("/bin/sh", bundle + "/bin/Harrowfen");
    EXPECT_TRUE(checkUnpackedBundle(bundle, 120, "1.2"));
}

}  // namespace
}  // namespace harrowfen
