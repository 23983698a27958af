/*
 * Checks duplicate detection on real files in temporary folders: the score that picks which path
 * of a set is kept, the partial and full SHA-256 digests the scanner reads, the rule that rules
 * out empty and sparse files, and findDuplicates as a whole. Expected digests come from OpenSSL's
 * one-shot EVP_Digest over bytes built here, apart from the scanner's reading code. Files are
 * filled from a seeded byte pattern so that contents of equal size differ, and a single flipped
 * byte puts a difference in the head, the middle or the tail. The last tests swap files between
 * collection and comparison and count cancellation polls during reads.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "disk/DiskScanner.h"
#include "disk/FileDigest.h"
#include "disk/ScannerFixture.h"
#include "model/Util.h"
#include "support/TempFolder.h"

using namespace harrowfen;
using harrowfen::testing::sizeGroups;
using harrowfen::testing::TempFolder;

namespace {

// 1,048,576 bytes; the partial digest works on head and tail pieces of this size.
constexpr std::size_t MiB = 1'048'576;

// Hashes the whole string in one EVP_Digest call and writes each digest byte as two lowercase hex
// digits; for SHA-256 that is 32 bytes, or 64 characters, the form that the scanner's digests and
// group ids are compared against.
std::string sha256Hex(const std::string& bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &length, EVP_sha256(), nullptr);
    std::string hex;
    char two[3];
    for (unsigned int i = 0; i < length; ++i) {
        std::snprintf(two, sizeof two, "%02x", md[i]);
        hex += two;
    }
    return hex;
}

// Deterministic bytes that differ from one seed to the next at every position.
std::string pattern(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    // The seed is mixed into the start state by multiplication, so each seed starts its own
    // sequence.
    std::uint32_t x = 2463534242u ^ (seed * 2654435761u);
    // Each byte is the low 8 bits of the state after three shift-and-xor steps, so the output
    // depends only on size and seed, and the same call always gives the same bytes.
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x);
    }
    return bytes;
}

// Holds a scanner for one home folder, with a progress recorder and a publish callback that drops
// everything. progress is declared before scanner, so it is built first, and the lambda that
// captures this writes to a live vector.
struct Scan {
    std::vector<std::string> progress;
    DiskScanner scanner;
    explicit Scan(const std::string& home)
        : scanner(
              {}, [this](const std::string& text) { progress.push_back(text); },
              [](DiskCategory, std::vector<CleanItem>) {}, platform::SystemContext::forHome(home)) {}
};

// Returns a set, so comparisons ignore the order in which findDuplicates emits its items.
std::set<std::string> ids(const std::vector<CleanItem>& items) {
    std::set<std::string> out;
    for (const auto& item : items) out.insert(item.id);
    return out;
}

}  // namespace

// The score is the path's length in characters plus penalties: 10,000 for a Downloads folder in
// the path, 5,000 for a Desktop folder, and 20,000, counted once, for a file name with a
// "(digits)" suffix or "copy" in any case. For example, "/home/u/Downloads/a (2) Copy.mov" gets
// 10,000 plus a single 20,000. The lowest score is kept, as the tests further down show.
TEST(KeeperScore, Table) {
    struct Row {
        const char* path;
        std::int64_t penalty;
    };
    const Row rows[] = {
        {"/home/u/a.mov", 0},
        {"/home/u/Downloads/a.mov", 10'000},
        {"/home/u/Desktop/a.mov", 5'000},
        {"/home/u/Downloads/Desktop/a.mov", 15'000},
        {"/home/u/Downloads", 0},        // the folder itself, no separator after it
        {"/home/u/downloads/a.mov", 0},  // case-sensitive folder names
        {"/home/u/report (1).pdf", 20'000},
        {"/home/u/report (12).pdf", 20'000},
        {"/home/u/report ().pdf", 0},
        {"/home/u/report (1a).pdf", 0},
        {"/home/u/report1.pdf", 0},
        {"/home/u/Report COPY.pdf", 20'000},
        {"/home/u/photocopy.pdf", 20'000},
        {"/home/u/Copy/report.pdf", 0},  // only the file name counts
        {"/home/u/Desktop/a copy.mov", 25'000},
        {"/home/u/Downloads/a (2) Copy.mov", 30'000},
        {"/home/u/r\xC3\xA9sum\xC3\xA9.pdf", 0},  // é is one character
    };
    for (const Row& row : rows) {
        const std::string path = row.path;
        std::int64_t characters = 0;
        // Counts UTF-8 characters: every byte except a continuation byte (10xxxxxx) starts one, so
        // the two bytes of é count once.
        for (unsigned char c : path) characters += (c & 0xC0) != 0x80;
        EXPECT_EQ(DiskScanner::keeperScore(path), characters + row.penalty) << path;
    }
    // "/h/r" followed by é is five characters, although it takes six bytes.
    EXPECT_EQ(DiskScanner::keeperScore("/h/r\xC3\xA9"), 5);
}

TEST(Hash, PartialAndFullDigestsAtTheTwoMiBBoundary) {
    TempFolder dir;
    // A file of exactly 2 MiB gets a head-only partial digest over its first MiB; one byte more
    // adds the last MiB after the first. Below 1 MiB the head is the whole file, and an empty file
    // hashes like an empty string.
    const std::string exact = pattern(2 * MiB, 1);     // 2,097,152: head only
    const std::string over = pattern(2 * MiB + 1, 2);  // 2,097,153: head and tail
    const std::string small = pattern(1000, 3);
    const auto a = dir.writeFile("exact", exact);
    const auto b = dir.writeFile("over", over);
    const auto c = dir.writeFile("small", small);
    const auto e = dir.writeFile("empty", "");

    EXPECT_EQ(DiskScanner::hash(a, true), sha256Hex(exact.substr(0, MiB)));
    EXPECT_EQ(DiskScanner::hash(b, true), sha256Hex(over.substr(0, MiB) + over.substr(over.size() - MiB)));
    EXPECT_EQ(DiskScanner::hash(c, true), sha256Hex(small));
    EXPECT_EQ(DiskScanner::hash(e, true), sha256Hex(""));
    // false asks for the digest of the whole content, whatever its size.
    EXPECT_EQ(DiskScanner::hash(a, false), sha256Hex(exact));
    EXPECT_EQ(DiskScanner::hash(b, false), sha256Hex(over));
    EXPECT_EQ(DiskScanner::hash(e, false), sha256Hex(""));
    // More than one 4 MiB chunk.
    const std::string big = pattern(9 * MiB + 7, 4);
    EXPECT_EQ(DiskScanner::hash(dir.writeFile("big", big), false), sha256Hex(big));
}

TEST(Hash, NoDigestForWhatIsNotAWholeRegularFile) {
    TempFolder dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zeroLink = dir / "zero";
    ASSERT_EQ(::symlink("/dev/zero", zeroLink.c_str()), 0);
    const std::string fileLink = dir / "link";
    ASSERT_EQ(::symlink(dir.writeFile("target", "abc").c_str(), fileLink.c_str()), 0);

    // A FIFO, a link to a device, a link to a regular file, a missing name and a folder all give
    // no digest, partial or full. A link is not followed even when its target is an ordinary file.
    for (const std::string& path : {fifo, zeroLink, fileLink, dir / "missing", dir.path()}) {
        EXPECT_EQ(DiskScanner::hash(path, true), std::nullopt) << path;
        EXPECT_EQ(DiskScanner::hash(path, false), std::nullopt) << path;
    }
    // Content longer than the length the file states (procfs: 0), or shorter
    // (sysfs: 4096): the full read does not match the length, so no digest.
    EXPECT_EQ(DiskScanner::hash("/proc/self/status", false), std::nullopt);
    struct stat st {};
    const char* sysfs = "/sys/kernel/mm/transparent_hugepage/enabled";
    // The sysfs case runs only where that file exists and reports 4096 bytes.
    if (::stat(sysfs, &st) == 0 && st.st_size == 4096) {
        EXPECT_EQ(DiskScanner::hash(sysfs, false), std::nullopt);
    }
}

TEST(FindDuplicates, PartialMatchesThatDifferElsewhereAreNotDuplicates) {
    TempFolder dir;
    // Equal first and last MiB, different middle (3 MiB); equal first MiB only (1.5 MiB).
    std::string middleA = pattern(3 * MiB, 10), middleB = middleA;
    // The flipped byte sits at 1.5 MiB, outside both the first and the last MiB of a 3 MiB file,
    // so only the full digest sees it.
    middleB[3 * MiB / 2] ^= 1;
    std::string headA = pattern(3 * MiB / 2, 11), headB = headA;
    // At MiB + 100 in a 1.5 MiB file: a file of 2 MiB or less has a head-only partial digest, so
    // this byte lies outside it.
    headB[MiB + 100] ^= 1;
    const auto m1 = dir.writeFile("m1", middleA), m2 = dir.writeFile("m2", middleB);
    const auto h1 = dir.writeFile("h1", headA), h2 = dir.writeFile("h2", headB);
    EXPECT_EQ(DiskScanner::hash(m1, true), DiskScanner::hash(m2, true));
    EXPECT_EQ(DiskScanner::hash(h1, true), DiskScanner::hash(h2, true));

    Scan scan(dir.path());
    // Both groups pass the partial digest and must be split by the full one.
    const auto items = scan.scanner.findDuplicates(
        sizeGroups({{std::int64_t(3 * MiB), {m1, m2}}, {std::int64_t(3 * MiB / 2), {h1, h2}}}));
    EXPECT_TRUE(items.empty());
    // Only the last MiB differs: the partial digest already separates them.
    std::string tailB = middleA;
    // The last byte lies in the tail MiB of a 3 MiB file.
    tailB[3 * MiB - 1] ^= 1;
    EXPECT_NE(DiskScanner::hash(m1, true), DiskScanner::hash(dir.writeFile("t", tailB), true));
}

TEST(FindDuplicates, OneItemPerCopyWithTheKeeperAndTheFullDigest) {
    TempFolder dir;
    const std::string content = pattern(300'000, 20);
    // a.mov has no penalty, Downloads/a.mov gets 10,000 and Desktop/a copy.mov gets 25,000, so
    // a.mov is kept and the other two are reported.
    const auto copy = dir.writeFile("Desktop/a copy.mov", content);
    const auto downloaded = dir.writeFile("Downloads/a.mov", content);
    const auto keeper = dir.writeFile("a.mov", content);
    // Same size, different content: it is counted in the progress text but matches nothing.
    const auto other = dir.writeFile("other.mov", pattern(300'000, 21));

    Scan scan(dir.path());
    const auto items = scan.scanner.findDuplicates(sizeGroups({{300'000, {copy, downloaded, keeper, other}}}));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(ids(items), (std::set<std::string>{copy, downloaded}));
    // The text counts all four candidates of the size group, including the one that matches
    // nothing.
    EXPECT_EQ(scan.progress, std::vector<std::string>{"Comparing 4 files of " + Fmt::bytes(300'000) + "\u2026"});

    const CleanItem& item = items[0].id == copy ? items[0] : items[1];
    struct stat st {};
    ASSERT_EQ(::stat(copy.c_str(), &st), 0);
    EXPECT_EQ(item.name, "a copy.mov");
    EXPECT_EQ(item.url, copy);
    EXPECT_EQ(item.category, DiskCategory::duplicates);
    // The size is the allocated space, st_blocks in 512-byte units, not the logical length.
    EXPECT_EQ(item.size, std::int64_t(st.st_blocks) * 512);
    EXPECT_EQ(item.kind, "Duplicate video");
    EXPECT_EQ(item.whatItIs,
              "Byte-for-byte identical to ~/a.mov (3 copies in total). A video file (screen recordings "
              "and exports are often huge).");
    EXPECT_EQ(item.createdBy, "Usually a second download, a copied folder, or an export saved twice.");
    EXPECT_EQ(item.lossIfDeleted,
              "Nothing \u2014 an identical copy stays at ~/a.mov. (If this copy was made as a reflink on "
              "Btrfs or XFS, the copies may share blocks and free less space.)");
    EXPECT_EQ(item.safety, Safety::safe);
    EXPECT_EQ(item.action, CleanAction::trash(copy));
    // The modification time is built from st_mtim down to nanoseconds and then cast to TimePoint's
    // duration, so the comparison is exact at that precision.
    const auto mtime = std::chrono::seconds(st.st_mtim.tv_sec) + std::chrono::nanoseconds(st.st_mtim.tv_nsec);
    EXPECT_EQ(item.modified, TimePoint(std::chrono::duration_cast<TimePoint::duration>(mtime)));
    EXPECT_EQ(item.lastOpened, std::nullopt);
    // The group id is the full digest of the content, and every item of the set shares it.
    EXPECT_EQ(item.groupID, sha256Hex(content));
    EXPECT_EQ(item.icon, "doc.on.doc");
    EXPECT_EQ(item.keeperPath, keeper);  // the full path, not the display form
    for (const auto& i : items) EXPECT_EQ(i.groupID, item.groupID);
}

TEST(FindDuplicates, KindFollowsTheKeepersFileType) {
    TempFolder dir;
    struct Row {
        const char* keeper;
        const char* copy;
        const char* kind;
    };
    // No keeper carries a penalty here, so each is kept. The kind follows the keeper's extension
    // whatever the copy's: "song copy.MOV" is still an mp3 duplicate, a keeper without an
    // extension gives the generic kind, and .DMG matches regardless of case.
    const Row rows[] = {
        {"song.mp3", "song copy.MOV", "Duplicate mp3 file"},
        {"data", "data (1).mov", "Duplicate file"},
        {"x/Disk.DMG", "Downloads/Disk.dmg", "Duplicate disk image installer"},
    };
    // A new seed for each row gives each pair its own content.
    unsigned seed = 70;
    for (const Row& row : rows) {
        const std::string content = pattern(3000, seed++);
        const auto keeper = dir.writeFile(row.keeper, content);
        const auto copy = dir.writeFile(row.copy, content);
        Scan scan(dir.path());
        const auto items = scan.scanner.findDuplicates(sizeGroups({{3000, {copy, keeper}}}));
        ASSERT_EQ(items.size(), 1u) << row.keeper;
        EXPECT_EQ(items[0].keeperPath, keeper);
        EXPECT_EQ(items[0].kind, row.kind);
    }
}

TEST(FindDuplicates, TiesKeepTheEarlierFile) {
    TempFolder dir;
    const std::string content = pattern(5000, 30);
    // x1 and y1 have the same length and no penalty, so their scores tie and the order in the
    // group decides.
    const auto x = dir.writeFile("x1", content), y = dir.writeFile("y1", content);
    for (const auto& order : {std::vector<std::string>{x, y}, std::vector<std::string>{y, x}}) {
        Scan scan(dir.path());
        const auto items = scan.scanner.findDuplicates(sizeGroups({{5000, order}}));
        ASSERT_EQ(items.size(), 1u);
        // The first path of the group is kept and the second is reported, in both orders.
        EXPECT_EQ(items[0].keeperPath, order[0]);
        EXPECT_EQ(items[0].id, order[1]);
    }
}

TEST(FindDuplicates, TwoIdenticalPairsInOneGroupAreTwoSets) {
    TempFolder dir;
    // Two contents of one size: the group of four splits by digest into two sets.
    const std::string p = pattern(40'000, 40), q = pattern(40'000, 41);
    const auto p1 = dir.writeFile("p1", p), q1 = dir.writeFile("q1", q);
    const auto p2 = dir.writeFile("dir/p2", p), q2 = dir.writeFile("dir/q2", q);
    Scan scan(dir.path());
    const auto items = scan.scanner.findDuplicates(sizeGroups({{40'000, {p1, q1, p2, q2}}}));
    ASSERT_EQ(items.size(), 2u);
    // p1 and q1 have shorter paths than dir/p2 and dir/q2, so they are the keepers.
    EXPECT_EQ(ids(items), (std::set<std::string>{p2, q2}));
    for (const auto& item : items) {
        const bool isP = item.id == p2;
        EXPECT_EQ(item.keeperPath, isP ? p1 : q1);
        EXPECT_EQ(item.groupID, sha256Hex(isP ? p : q));
        EXPECT_NE(item.whatItIs.find(" (2 copies in total). "), std::string::npos);
    }
}

TEST(FindDuplicates, VanishedFifoAndLinkedCandidatesMatchNothing) {
    TempFolder dir;
    const std::string content = pattern(8192, 50);
    const auto a = dir.writeFile("a", content);
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = dir / "zero";
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    const std::string hardLink = dir / "hard";
    // The hard link is a second name for a's inode, not a separate copy.
    ASSERT_EQ(::link(a.c_str(), hardLink.c_str()), 0);

    Scan scan(dir.path());
    // Neither a vanished file, a FIFO, a link to /dev/zero nor a second name of
    // the same file makes a set with `a`.
    EXPECT_TRUE(scan.scanner.findDuplicates(sizeGroups({{8192, {a, dir / "gone", fifo, zero, hardLink}}})).empty());

    // A real copy beside them still makes one set of two.
    const auto b = dir.writeFile("b", content);
    // b is listed after the rejected names. The set is a and b alone, and a is kept as the earlier
    // of two names of equal length in one folder.
    const auto items = scan.scanner.findDuplicates(sizeGroups({{8192, {a, dir / "gone", fifo, hardLink, b, zero}}}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, b);
    EXPECT_EQ(items[0].keeperPath, a);
    EXPECT_NE(items[0].whatItIs.find(" (2 copies in total). "), std::string::npos);
}

TEST(FindDuplicates, LargestGroupFirstSortedOutputAndCancellationPerGroup) {
    TempFolder dir;
    std::vector<std::string> small, big;
    // Groups are handled largest size first, and the single-file group of 77 bytes is skipped
    // without a progress text.
    const std::string s = pattern(10'000, 60), b = pattern(200'000, 61);
    for (int i = 0; i < 2; ++i) small.push_back(dir.writeFile(std::string("s").append(std::to_string(i)), s));
    for (int i = 0; i < 3; ++i) big.push_back(dir.writeFile(std::string("b").append(std::to_string(i)), b));
    const DiskScanner::SizeGroups groups =
        sizeGroups({{10'000, small}, {200'000, big}, {77, {dir.writeFile("lonely", "x")}}});

    Scan scan(dir.path());
    const auto items = scan.scanner.findDuplicates(groups);
    ASSERT_EQ(items.size(), 3u);
    // Items come out in descending size: the two 200,000-byte copies before the one 10,000-byte
    // copy.
    for (std::size_t i = 1; i < items.size(); ++i) EXPECT_GE(items[i - 1].size, items[i].size);
    // small[1] is reported and small[0] kept: equal-length names in one folder tie, and the
    // earlier one wins.
    EXPECT_EQ(items.back().id, small[1]);
    EXPECT_EQ(scan.progress, (std::vector<std::string>{"Comparing 3 files of " + Fmt::bytes(200'000) + "\u2026",
                                                       "Comparing 2 files of " + Fmt::bytes(10'000) + "\u2026"}));

    // Cancelled while the second group is read: the first group's items only
    // (the interrupted group gives none); cancelled at once: nothing.
    Scan stopped(dir.path());
    bool cancel = false;
    stopped.scanner.progress = [&](const std::string& text) {
        stopped.progress.push_back(text);
        // cancel turns true as the second group's progress text arrives, so the cancellation is
        // seen while that group is being read.
        cancel = stopped.progress.size() == 2;
    };
    stopped.scanner.isCancelled = [&cancel] { return cancel; };
    // big[0] is the keeper of the first group, so big[1] and big[2] remain, and the interrupted
    // small group adds nothing.
    EXPECT_EQ(ids(stopped.scanner.findDuplicates(groups)), (std::set<std::string>{big[1], big[2]}));
    EXPECT_EQ(stopped.progress.size(), 2u);

    Scan none(dir.path());
    // Cancelled before the first group: not even a progress text is sent.
    none.scanner.isCancelled = [] { return true; };
    EXPECT_TRUE(none.scanner.findDuplicates(groups).empty());
    EXPECT_TRUE(none.progress.empty());
}

TEST(FindDuplicates, RunPublishesTheSetsTheWalkCollectedLast) {
    TempFolder home;
    const std::string content = pattern(60'000, 80);
    const auto keeper = home.writeFile("Music/take.wav", content);
    const auto copy = home.writeFile("Desktop/take copy.wav", content);
    const std::string second = home / "Music/take again.wav";
    ASSERT_EQ(::link(keeper.c_str(), second.c_str()), 0);  // one file, counted once: 3 candidates
    // Same size, other content: a candidate that matches nothing.
    home.writeFile("Music/other.wav", pattern(60'000, 81));

    DiskScanner::Options options;
    // Thresholds of 1 GB keep the 60,000-byte files out of the large and archive lists, while the
    // 10,000-byte minimum admits them as duplicate candidates.
    options.largeFileMin = 1'000'000'000;
    options.archiveMin = 1'000'000'000;
    options.duplicateMin = 10'000;
    std::vector<std::pair<DiskCategory, std::vector<CleanItem>>> published;
    std::vector<std::string> progress;
    DiskScanner scanner(
        options, [&](const std::string& text) { progress.push_back(text); },
        [&](DiskCategory c, std::vector<CleanItem> items) { published.emplace_back(c, std::move(items)); },
        platform::SystemContext::forHome(home.path()));
    scanner.run();

    ASSERT_EQ(published.size(), 5u);
    // Duplicates is the fifth and last publication.
    EXPECT_EQ(published.back().first, DiskCategory::duplicates);
    const auto& items = published.back().second;
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].id, copy);
    // The walk may reach either name of the hard-linked file first, so either one is accepted as
    // the keeper.
    EXPECT_TRUE(items[0].keeperPath == keeper || items[0].keeperPath == second);
    EXPECT_EQ(items[0].groupID, sha256Hex(content));
    ASSERT_GE(progress.size(), 2u);
    // The general comparing text comes just before the one for the size group.
    EXPECT_EQ(progress[progress.size() - 2], "Comparing possible duplicates\u2026");
    EXPECT_EQ(progress.back(), "Comparing 3 files of " + Fmt::bytes(60'000) + "\u2026");
}

TEST(DuplicateCandidate, EmptyAndSparseFilesAreNeverCompared) {
    // A file is compared only if it is non-empty and its logical length is at most twice its
    // allocated bytes plus 64 MiB. For example, 21,000,000 allocated bytes allow 2 × 21,000,000 +
    // 67,108,864 = 109,108,864 bytes, and one byte more is refused.
    constexpr std::int64_t k64MiB = 64 * 1'048'576;
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    struct Row {
        std::int64_t logical, allocated;
        bool candidate;
    };
    const Row rows[] = {
        {0, 0, false},
        {0, 25'000'000, false},  // empty, preallocated beyond its end
        {1, 0, true},
        {30'000'000, 30'003'200, true},
        {2 * 21'000'000 + k64MiB, 21'000'000, true},
        {2 * 21'000'000 + k64MiB + 1, 21'000'000, false},
        {15 * (std::int64_t{1} << 40), 21'000'000, false},  // 15 TiB logical, 21 MB on disk
        {kMax, kMax / 512 * 512, true},
        {kMax, 0, false},
        {-1, 4096, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(isDuplicateCandidate(row.logical, row.allocated), row.candidate)
            << row.logical << " / " << row.allocated;
}

TEST(FindDuplicates, EmptyAndSparseFilesMatchNothingEvenWhenListed) {
    TempFolder dir;
    // Two empty files with 2 MiB preallocated beyond their end, and two sparse
    // files of 300 MiB holding 8 KiB: none is read.
    std::vector<std::string> empty, sparse;
    for (int i = 0; i < 2; ++i) {
        const std::string e = dir.writeFile("empty" + std::to_string(i), "");
        const int fd = ::open(e.c_str(), O_WRONLY | O_CLOEXEC);
        // FALLOC_FL_KEEP_SIZE reserves 2 MiB of blocks but leaves the length at 0, which makes an
        // empty file with space allocated.
        ASSERT_EQ(::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, 2 * MiB), 0);
        ::close(fd);
        empty.push_back(e);
        const std::string s = dir.writeFile("sparse" + std::to_string(i), std::string(8192, 's'));
        // Extending to 300 MiB leaves 8 KiB of data, so the length exceeds twice the allocation
        // plus 64 MiB.
        ASSERT_EQ(::truncate(s.c_str(), 300 * MiB), 0);
        sparse.push_back(s);
    }
    Scan scan(dir.path());
    // Even when listed in groups, neither kind of file yields an item.
    EXPECT_TRUE(scan.scanner.findDuplicates(sizeGroups({{0, empty}, {300 * MiB, sparse}})).empty());
}

TEST(FullDigest, CancellationIsSeenBeforeEveryChunk) {
    TempFolder dir;
    const std::string path = dir.writeFile("big", pattern(20 * MiB, 90));
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const auto info = platform::statOf(fd);
    ASSERT_TRUE(info);
    // The same buffer is reused by all three calls below.
    std::vector<unsigned char> buffer;

    int polls = 0;
    // 20 MiB in 4 MiB chunks is five chunks, so there are at least five polls. The callback never
    // cancels, so the digest completes and the call returns true.
    EXPECT_TRUE(digestFile(fd, *info, false, buffer, [&polls] { return ++polls, false; }));
    EXPECT_GE(polls, static_cast<int>(20 * MiB / kFullChunk));  // at least one per 4 MiB
    // Cancelled at the third poll: no digest, and nothing read after it.
    polls = 0;
    // Cancellation is reported on the third poll: the call returns false and polls no further.
    EXPECT_FALSE(digestFile(fd, *info, false, buffer, [&polls] { return ++polls >= 3; }));
    EXPECT_EQ(polls, 3);
    polls = 0;
    // In partial mode a 20 MiB file is read as head and tail, with a poll before each.
    EXPECT_FALSE(digestFile(fd, *info, true, buffer, [&polls] { return ++polls >= 2; }));
    EXPECT_EQ(polls, 2);  // between the head and the tail
    ::close(fd);
}

TEST(FindDuplicates, ACandidateThatIsNoLongerTheFileTheWalkSawMatchesNothing) {
    // Between the walk and the comparison a folder is swapped for a link to
    // a copy outside the home folder, or a file for another one with the
    // keeper's content: neither may be reported as identical to the keeper.
    struct Row {
        const char* change;
        void (*apply)(const TempFolder& home, const TempFolder& outside, const std::string& content);
    };
    const Row rows[] = {
        {"folder swapped for a link out",
         [](const TempFolder& home, const TempFolder& outside, const std::string& content) {
             outside.writeFile("sub/copy.mov", content);
             // The folder is moved aside and a symlink to the outside folder takes its place, so
             // the old path now reaches a copy of the keeper's content.
             ASSERT_EQ(::rename((home / "sub").c_str(), (home / "sub.old").c_str()), 0);
             ASSERT_EQ(::symlink((outside / "sub").c_str(), (home / "sub").c_str()), 0);
         }},
        {"file replaced by another file",
         [](const TempFolder& home, const TempFolder& outside, const std::string& content) {
             const std::string fresh = outside.writeFile("fresh.mov", content);
             // rename puts a new file with the keeper's content at the old path.
             ASSERT_EQ(::rename(fresh.c_str(), (home / "sub/copy.mov").c_str()), 0);
         }},
    };
    for (const Row& row : rows) {
        TempFolder home, outside;
        const std::string content = pattern(50'000, 95);
        const std::string keeper = home.writeFile("keep.mov", content);
        // The content differs at first, so before the change there is no duplicate.
        const std::string copy = home.writeFile("sub/copy.mov", pattern(50'000, 96));  // not a duplicate
        // The groups are collected before the change, describing the files as they were.
        const DiskScanner::SizeGroups groups = sizeGroups({{50'000, {keeper, copy}}});
        row.apply(home, outside, content);
        // The content now matches through the path, so only the scanner's own check can reject it.
        ASSERT_EQ(DiskScanner::hash(copy, false), DiskScanner::hash(keeper, false)) << row.change;

        Scan scan(home.path());
        EXPECT_TRUE(scan.scanner.findDuplicates(groups).empty()) << row.change;
        // Walked again, the replaced file is compared (a link is never followed).
        EXPECT_EQ(scan.scanner.findDuplicates(sizeGroups({{50'000, {keeper, copy}}})).size(),
                  std::string(row.change).starts_with("file") ? 1u : 0u)
            << row.change;
    }
}

TEST(FindDuplicates, DatesBeyondTheClocksRangeAreHeldAtItsEnd) {
    TempFolder dir;
    const std::string content = pattern(4096, 97);
    const auto a = dir.writeFile("a.bin", content), b = dir.writeFile("b.bin", content);
    // UTIME_OMIT leaves the access time untouched; only the modification time is set.
    const timespec year3000[2] = {{0, UTIME_OMIT}, {32'503'680'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, a.c_str(), year3000, 0), 0);
    ASSERT_EQ(::utimensat(AT_FDCWD, b.c_str(), year3000, 0), 0);
    Scan scan(dir.path());
    const auto items = scan.scanner.findDuplicates(sizeGroups({{4096, {a, b}}}));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].modified, TimePoint::max());
}
