/*
 * Tests the file queries in FileInfo and the recently-used list reader against real files made in
 * temporary folders. Expected sizes come from lstat block counts taken separately from the code
 * under test. Expected dates come from Qt's ISO parser, and the recently-used list comes from a
 * fixture file copied into a temporary data folder. The RecentlyUsedList tests show that a list is
 * parsed on its first question and then kept. pathOfFileUri and parseRecentlyUsed are also checked
 * on their own, for URI decoding, date ranges and broken XML.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDateTime>
#include <filesystem>

#include "model/Util.h"
#include "platform/RecentlyUsed.h"
#include "support/ReadFile.h"
#include "support/TempFolder.h"

using namespace harrowfen;
using harrowfen::testing::ScopedEnv;
using harrowfen::testing::TempFolder;

namespace {

// What the disk holds for one path, asked independently of the code under test.
std::int64_t blocksOf(const std::string& path) {
    // lstat makes a symbolic link report its own blocks, not its target's. st_blocks counts
    // 512-byte units, so 16 blocks give 8,192 bytes; a missing path gives -1.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return -1;
    return static_cast<std::int64_t>(info.st_blocks) * 512;
}

// Parses text that has milliseconds into the program's TimePoint through the epoch millisecond
// count.
TimePoint isoTime(const char* text) {
    return TimePoint(std::chrono::milliseconds(
        QDateTime::fromString(QString::fromUtf8(text), Qt::ISODateWithMs).toMSecsSinceEpoch()));
}

// Reads a named file from the fixture folder given by the HARROWFEN_FIXTURES macro.
std::string fixture(const char* name) {
    return harrowfen::testing::readFile(std::string(HARROWFEN_FIXTURES) + "/" + name);
}

}  // namespace

// The folder holds regular files (hidden, deeply nested, and inside a bundle-like folder), a hard
// link, symbolic links to a large file and to a folder outside it, a FIFO, a sparse file and an
// empty folder. Only the regular files' allocated blocks add up, each inode once.
TEST(FileInfoAllocatedSize, SumsRegularFilesBelowAFolderWithoutFollowingLinks) {
    TempFolder tmp;
    TempFolder elsewhere;
    // Kept in a separate temporary folder, so the 8 MB target lies outside root and can only be
    // reached through the link.
    const std::string big = elsewhere.allocateFile("big.bin", 8'000'000);
    const std::string root = tmp.makeFolder("root");

    std::int64_t expected = 0;
    expected += blocksOf(tmp.allocateFile("root/a.bin", 5'000));
    expected += blocksOf(tmp.allocateFile("root/.hidden", 12'288));
    expected += blocksOf(tmp.allocateFile("root/deep/er/still/c.bin", 70'000));
    expected += blocksOf(tmp.allocateFile("root/Tool.app/Contents/MacOS/tool", 40'000));
    const std::string linked = tmp.allocateFile("root/linked", 4'096);
    ::link(linked.c_str(), (tmp / "root/hardlink").c_str());
    // The hard link is made to linked, so adding linked's blocks once covers both names.
    expected += blocksOf(linked);  // two names of one file count once, as du counts them
    ::symlink(big.c_str(), (tmp / "root/link-to-big").c_str());
    ::symlink(elsewhere.path().c_str(), (tmp / "root/link-to-folder").c_str());
    ::mkfifo((tmp / "root/fifo").c_str(), 0600);
    {
        // Sparse: 50 MB long, nothing allocated.
        int fd = ::open((tmp / "root/sparse").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        // Extends the file to 50 MB without writing to it, which leaves no blocks allocated where
        // the file system keeps holes.
        ASSERT_EQ(::ftruncate(fd, 50'000'000), 0);
        ::close(fd);
    }
    tmp.makeFolder("root/empty");

    // Allocation rounds each file up to whole blocks, so the expected sum must exceed the byte
    // counts written. This also fails if blocksOf returned -1 for any file.
    ASSERT_GT(expected, 5'000 + 12'288 + 70'000 + 40'000);
    EXPECT_EQ(FileInfo::allocatedSize(root), expected);
    // A trailing separator on the folder path gives the same sum.
    EXPECT_EQ(FileInfo::allocatedSize(root + "/"), expected);
    // Counts allocated size, not length: the 50 MB sparse file counts as zero.
    EXPECT_EQ(FileInfo::allocatedSize(tmp / "root/sparse"), 0);
}

// A single file counts its own blocks and a symbolic link only itself. An empty folder, a deleted
// path and an empty path all give zero rather than an error.
TEST(FileInfoAllocatedSize, FilesLinksAndNothing) {
    TempFolder tmp;
    const std::string file = tmp.allocateFile("f.bin", 5'000);
    const std::string big = tmp.allocateFile("big.bin", 1'000'000);
    ::symlink(big.c_str(), (tmp / "link").c_str());
    tmp.makeFolder("empty");
    const std::string vanished = tmp.allocateFile("vanished", 9'000);
    ::unlink(vanished.c_str());

    EXPECT_EQ(FileInfo::allocatedSize(file), blocksOf(file));
    // The blocks of a 5,000-byte file cover at least its 5,000 bytes.
    EXPECT_GE(FileInfo::allocatedSize(file), 5'000);
    EXPECT_LT(FileInfo::allocatedSize(tmp / "link"), 1'000'000);  // the link itself, never its target
    EXPECT_EQ(FileInfo::allocatedSize(tmp / "empty"), 0);
    EXPECT_EQ(FileInfo::allocatedSize(vanished), 0);
    EXPECT_EQ(FileInfo::allocatedSize(""), 0);
}

TEST(FileInfoModified, ContentModificationDate) {
    TempFolder tmp;
    const std::string file = tmp.writeFile("f", "x");
    // utimensat takes the access time first and the modification time second. Giving them
    // different values shows that modified reads the second, at millisecond precision:
    // 1,600,000,000 s plus 250 ms.
    const timespec times[2] = {{1'700'000'000, 0}, {1'600'000'000, 250'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(FileInfo::modified(file),
              TimePoint(std::chrono::seconds(1'600'000'000) + std::chrono::milliseconds(250)));
    // A missing file has no date, rather than the epoch.
    EXPECT_EQ(FileInfo::modified(tmp / "missing"), std::nullopt);
}

// whereFrom reads the origin URL and then the referrer URL from user extended attributes, in that
// order.
TEST(FileInfoWhereFrom, OriginThenReferrerFromXattrs) {
    TempFolder tmp;
    const std::string both = tmp.writeFile("both", "x");
    // The length passed is the text's length without a terminating NUL. The test is skipped where
    // the temporary file system refuses user attributes.
    if (::setxattr(both.c_str(), "user.xdg.origin.url", "https://example.com/a.dmg", 25, 0) != 0)
        GTEST_SKIP() << "the temp file system refuses user xattrs";
    // Some writers store the terminating NUL too.
    ::setxattr(both.c_str(), "user.xdg.referrer.url", "https://example.com/\0", 21, 0);
    // The referrer was stored with its trailing NUL, as 21 bytes, and comes back as 20 characters
    // without it.
    EXPECT_EQ(FileInfo::whereFrom(both),
              (std::vector<std::string>{"https://example.com/a.dmg", "https://example.com/"}));

    // A file with only a referrer yields a one-element list.
    const std::string referrerOnly = tmp.writeFile("ref", "x");
    ::setxattr(referrerOnly.c_str(), "user.xdg.referrer.url", "https://r.example/\xff", 19, 0);
    // The stray 0xFF byte is not kept as it is: it is replaced, so the returned string stays valid
    // UTF-8.
    EXPECT_EQ(FileInfo::whereFrom(referrerOnly), (std::vector<std::string>{"https://r.example/\xEF\xBF\xBD"}));

    const std::string huge = tmp.writeFile("huge", "x");
    // One byte over 64 KiB. This is checked only when the file system accepts a value that long,
    // and then no URL is returned at all.
    const std::string tooLong(64 * 1024 + 1, 'a');
    if (::setxattr(huge.c_str(), "user.xdg.origin.url", tooLong.data(), tooLong.size(), 0) == 0) {
        EXPECT_TRUE(FileInfo::whereFrom(huge).empty());
    }
    const std::string empty = tmp.writeFile("empty", "x");
    ::setxattr(empty.c_str(), "user.xdg.origin.url", "", 0, 0);

    // An attribute that is present but empty counts as absent, as do a file without the attributes
    // and a missing file.
    EXPECT_TRUE(FileInfo::whereFrom(empty).empty());
    EXPECT_TRUE(FileInfo::whereFrom(tmp.writeFile("none", "x")).empty());
    EXPECT_TRUE(FileInfo::whereFrom(tmp / "missing").empty());
}

// Last-opened dates come from the recently-used list in the data folder: the visited date when
// there is one, otherwise the modified date, and the later date for a path listed twice.
TEST(FileInfoLastOpened, FromTheRecentlyUsedList) {
    TempFolder data;
    const std::string listPath = data.writeFile("recently-used.xbel", fixture("recently-used.xbel"));
    // recentlyUsedListPath names the list file inside the given data folder, and the list object
    // is built from that path.
    ASSERT_EQ(platform::recentlyUsedListPath(data.path()), listPath);
    const platform::RecentlyUsedList list(listPath);

    EXPECT_EQ(FileInfo::lastOpened("/home/ann/Documents/report.pdf", list), isoTime("2026-01-05T10:30:00.500Z"));
    // No visited date: the modified date; the name's bytes decoded, invalid UTF-8 included.
    EXPECT_EQ(FileInfo::lastOpened("/home/ann/Downloads/caf\xC3\xA9 menu\xFF.zip", list),
              isoTime("2026-02-01T12:00:05Z"));
    // Listed twice (once through localhost, with an unreadable visited date): the later date.
    EXPECT_EQ(FileInfo::lastOpened("/home/ann/notes.txt", list), isoTime("2026-02-03T00:00:00Z"));
    // None of these paths has a dated file entry in the fixture under exactly that text. A folder
    // that contains a listed file, or the file's path with a trailing separator, does not match.
    for (const char* absent : {"/home/ann/undated.txt", "/home/ann/remote.txt", "/page.html", "/home/ann/Documents",
                               "/home/ann/Documents/report.pdf/"})
        EXPECT_EQ(FileInfo::lastOpened(absent, list), std::nullopt) << absent;

    // No data folder, or no list there: none.
    EXPECT_EQ(platform::recentlyUsedListPath(""), "");
    // An empty path or a missing file gives an empty list, not an error.
    EXPECT_EQ(FileInfo::lastOpened("/home/ann/notes.txt", platform::RecentlyUsedList("")), std::nullopt);
    EXPECT_EQ(FileInfo::lastOpened("/home/ann/notes.txt", platform::RecentlyUsedList(data / "missing.xbel")),
              std::nullopt);
}

// A list rewritten while a scan runs (some programs touch it every few
// milliseconds) is read once, on the first question, and never again.
TEST(FileInfoLastOpened, OneListIsReadOnceWhateverHappensToTheFile) {
    // The first dateOf call loads the file. Overwriting the file and then deleting it leave the
    // loaded dates unchanged.
    TempFolder data;
    const std::string listPath = data.writeFile("recently-used.xbel", fixture("recently-used.xbel"));
    const platform::RecentlyUsedList list(listPath);
    EXPECT_EQ(list.dateOf("/home/ann/notes.txt"), isoTime("2026-02-03T00:00:00Z"));

    const std::string rewritten =
        "<xbel><bookmark href=\"file:///home/ann/new.txt\" visited=\"2026-03-01T00:00:00Z\"/></xbel>";
    data.writeFile("recently-used.xbel", rewritten);
    // The object that already loaded the first list does not see the rewritten one.
    EXPECT_EQ(list.dateOf("/home/ann/new.txt"), std::nullopt);
    EXPECT_EQ(list.dateOf("/home/ann/notes.txt"), isoTime("2026-02-03T00:00:00Z"));
    ASSERT_EQ(::unlink(listPath.c_str()), 0);
    EXPECT_EQ(list.dateOf("/home/ann/notes.txt"), isoTime("2026-02-03T00:00:00Z"));

    // A list first asked after the change sees the change.
    data.writeFile("recently-used.xbel", rewritten);
    // A new object reads the file afresh on its first question.
    EXPECT_EQ(platform::RecentlyUsedList(listPath).dateOf("/home/ann/new.txt"), isoTime("2026-03-01T00:00:00Z"));
}

// pathOfFileUri accepts the scheme in any case and an empty or localhost authority. It
// percent-decodes every escape, including an encoded slash, keeps bytes that are not valid UTF-8,
// and drops a fragment. Any other host, a missing authority, another scheme, a truncated or
// non-hex escape, or an escaped NUL gives no path.
TEST(RecentlyUsed, FileUris) {
    using platform::pathOfFileUri;
    EXPECT_EQ(pathOfFileUri("file:///a/b%20c"), "/a/b c");
    EXPECT_EQ(pathOfFileUri("FILE:///a"), "/a");
    EXPECT_EQ(pathOfFileUri("file://localhost/a%2Fb"), "/a/b");
    EXPECT_EQ(pathOfFileUri("file:///a%ff%C3%a9"), "/a\xff\xC3\xA9");
    EXPECT_EQ(pathOfFileUri("file:///a#frag"), "/a");
    EXPECT_EQ(pathOfFileUri("file://host/a"), std::nullopt);
    EXPECT_EQ(pathOfFileUri("file:/a"), std::nullopt);
    EXPECT_EQ(pathOfFileUri("http:///a"), std::nullopt);
    EXPECT_EQ(pathOfFileUri("file:///a%2"), std::nullopt);
    EXPECT_EQ(pathOfFileUri("file:///a%zz"), std::nullopt);
    EXPECT_EQ(pathOfFileUri("file:///a%00b"), std::nullopt);
}

TEST(RecentlyUsed, DatesBeyondTheClocksRangeCountAsAbsent) {
    // Any program may write this list; a date the clock cannot hold falls back
    // on the next date or leaves the bookmark out.
    const auto dates = platform::parseRecentlyUsed(
        "<xbel><bookmark href=\"file:///far\" visited=\"9999-12-31T23:59:59Z\" modified=\"2026-01-01T00:00:00Z\"/>"
        "<bookmark href=\"file:///old\" modified=\"1000-01-01T00:00:00Z\"/></xbel>");
    // The first bookmark's visited date is out of range, so its modified date is used instead. The
    // second has only an out-of-range date and is dropped, which leaves one entry.
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates.at("/far"), isoTime("2026-01-01T00:00:00Z"));
}

// A parse error stops reading, but entries completed before it are kept; empty input yields
// nothing.
TEST(RecentlyUsed, MalformedListsKeepWhatCameBeforeTheFault) {
    const auto dates = platform::parseRecentlyUsed(
        "<xbel><bookmark href=\"file:///ok\" modified=\"2026-01-01T00:00:00Z\"/>"
        "<bookmark href=\"file:///broken\" modified=\"2026-01-01T00:00:00Z\"<<<");
    EXPECT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates.count("/ok"), 1u);
    EXPECT_TRUE(platform::parseRecentlyUsed("").empty());
    EXPECT_TRUE(platform::parseRecentlyUsed("\x00\xff garbage").empty());
}
