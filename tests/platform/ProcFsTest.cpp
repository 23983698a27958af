#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <map>

#include "platform/ProcFs.h"
#include "platform/TextFile.h"
#include "support/ChildProcess.h"

using namespace harrowfen::platform;

namespace {

// A stat line whose command name holds spaces and ") ": fields after the last
// ")" are the only safe ones to count.
std::string statLine(const std::string& comm, unsigned long flags, unsigned long long start) {
    // In this line utime is 3, stime 1, resident pages 409, and the three addresses after the
    // resident limit are 1, 1 and 0, as the test expects.
    return "4242 (" + comm + ") S 1 4242 4242 0 -1 " + std::to_string(flags) + " 98 0 0 0 3 1 0 0 20 0 1 0 " +
           std::to_string(start) + " 3133440 409 18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 7 0 0 0 0 0\n";
}

}  // namespace

TEST(ProcFs, StatFieldsCountedAfterTheLastParenthesis) {
    // The name holds ") S 1 (", so counting fields from the first ")" would misread every one of
    // them; only counting from the last works.
    auto stat = parseProcStat(statLine("x) S 1 (y", 4194304, 46821));
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->startTime, 46821u);
    EXPECT_FALSE(stat->kernelThread);
    EXPECT_EQ(stat->command, "x) S 1 (y");
    EXPECT_EQ(stat->ppid, 1);
    EXPECT_EQ(stat->cpuTicks, 4u);  // utime 3 + stime 1
    EXPECT_EQ(stat->residentPages, 409u);
    EXPECT_EQ(stat->image, (ImageAddresses{1, 1, 0})) << "the image as shown to a reader without the right to look";
    // This text stops at the resident size, 9, before the address fields, which then come out as
    // an empty ImageAddresses rather than failing the parse.
    auto cut = parseProcStat("1 (x) S 1 1 1 0 -1 0 0 0 0 0 3 1 0 0 20 0 1 0 5 0 9\n");
    ASSERT_TRUE(cut) << "a text that ends after the resident size";
    EXPECT_EQ(cut->image, ImageAddresses{});

    // Only the flags field differs from the first line, and it alone decides kernelThread.
    auto kthread = parseProcStat(statLine("kworker/0:1", 0x00208040, 7));
    ASSERT_TRUE(kthread);
    EXPECT_TRUE(kthread->kernelThread);

    EXPECT_FALSE(parseProcStat("4242 (cut) S 1 2 3"));
    // utime + stime beyond 64 bits
    EXPECT_FALSE(parseProcStat("1 (x) S 1 1 1 0 -1 0 0 0 0 0 18446744073709551615 1 0 0 20 0 1 0 5 0 9 0\n"));
    EXPECT_FALSE(parseProcStat("no parenthesis at all"));
    EXPECT_FALSE(parseProcStat(""));
}

TEST(ProcFs, FootprintIsAnonymousPlusSwapInBytes) {
    const std::string status =
        "Name:\tsleep\nUid:\t0\t1000\t0\t0\nVmRSS:\t  900 kB\nRssAnon:\t     100 kB\n"
        "RssFile:\t 800 kB\nVmSwap:\t      20 kB\n";
    // RssAnon 100 kB plus VmSwap 20 kB is 120 kB, or 122,880 bytes; VmRSS and RssFile play no
    // part.
    EXPECT_EQ(parseStatusFootprint(status), std::optional<std::uint64_t>(120u * 1024u));
    // A missing VmSwap counts as zero swap.
    EXPECT_EQ(parseStatusFootprint("RssAnon:\t 7 kB\n"), std::optional<std::uint64_t>(7u * 1024u));
    EXPECT_FALSE(parseStatusFootprint("VmSwap:\t 7 kB\n"));  // no RssAnon: use the rss
    EXPECT_FALSE(parseStatusFootprint("RssAnon:\t x kB\n"));
    // 2^54 kB times 1,024 is 2^64, one past the largest 64-bit value.
    EXPECT_FALSE(parseStatusFootprint("RssAnon:\t18014398509481984 kB\n"));  // x 1,024 overflows
    // Adding 1 kB of swap to the largest value overflows as well.
    EXPECT_FALSE(parseStatusFootprint("RssAnon:\t18446744073709551615 kB\nVmSwap:\t1 kB\n"));
    // Of the four Uid fields, the second, 1000, is the effective uid.
    EXPECT_EQ(parseStatusEffectiveUid(status), std::optional<std::uint32_t>(1000));
    EXPECT_FALSE(parseStatusEffectiveUid("Name:\tx\n"));
}

TEST(ProcFs, StatmAnonymousIsResidentLessShared) {
    struct Case {
        const char* text;
        std::optional<std::uint64_t> bytes;
    };
    // Anonymous bytes are resident less shared pages, times the page size: (262 - 230) x 4096 =
    // 131,072.
    const Case cases[] = {
        {"2068 262 230 4 0 83 0\n", 32u * 4096u},
        {"10 7 7 1 0 1 0\n", 0u},
        {"10 7\n", std::nullopt},                              // cut short
        {"10 7 x 1 0 1 0\n", std::nullopt},                    // not a number
        {"10 7 8 1 0 1 0\n", std::nullopt},                    // shared above resident
        {"1 18446744073709551615 0 0 0 0 0\n", std::nullopt},  // x page size overflows
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parseStatmAnonymous(c.text, 4096), c.bytes) << c.text;
}

// statm's resident less shared is the counter status prints as RssAnon, so
// without swap the cheaper file gives the same footprint.
TEST(ProcFs, StatmAnonymousEqualsStatusRssAnonOfAChild) {
    harrowfen::testing::SleepingChild child;
    ASSERT_GT(child.pid(), 1);
    const std::string statusPath = "/proc/" + std::to_string(child.pid()) + "/status";
    // A child still starting up changes its memory between two reads: compare
    // once statm shows the same figure before and after the status read.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // statm is read before and after the status read, retrying until both agree, so the status
        // was taken while the figure held still.
        const auto before = anonymousResident(child.pid());
        const auto status = readTextFile(statusPath);
        const auto after = anonymousResident(child.pid());
        ASSERT_TRUE(before && status && after);
        if (*before != *after) continue;
        const std::size_t line = status->find("RssAnon:");
        ASSERT_NE(line, std::string::npos);
        // Only the RssAnon line is parsed, so no swap adds in and the footprint is RssAnon alone,
        // ready to compare with statm's figure.
        const std::string rssAnon = status->substr(line, status->find('\n', line) - line);
        EXPECT_EQ(parseStatusFootprint(rssAnon), before);
        EXPECT_GT(*before, 0u);
        return;
    }
    FAIL() << "the child's memory never settled";
}

TEST(ProcFs, DeletedMarkRemovedOnlyAtTheEnd) {
    // The mark is stripped only as a suffix; the same words in the middle of a path stay.
    EXPECT_EQ(withoutDeletedMark("/usr/bin/x (deleted)"), "/usr/bin/x");
    EXPECT_EQ(withoutDeletedMark("/tmp/a (deleted)/b"), "/tmp/a (deleted)/b");
    EXPECT_EQ(withoutDeletedMark("/usr/bin/x"), "/usr/bin/x");
}

TEST(ProcFs, ReadersOnOwnProcess) {
    char self[PATH_MAX];
    // readlink does not terminate the text, so its length n bounds the string.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self);
    ASSERT_GT(n, 0);
    EXPECT_EQ(executablePath(::getpid()), std::string(self, static_cast<std::size_t>(n)));
    auto stat = procStat(::getpid());
    ASSERT_TRUE(stat);
    EXPECT_FALSE(stat->kernelThread);
    EXPECT_GT(stat->startTime, 0u);
    auto bytes = footprint(::getpid());
    ASSERT_TRUE(bytes);
    EXPECT_GT(*bytes, 0u);
    EXPECT_EQ(effectiveUid(::getpid()), std::optional<std::uint32_t>(::geteuid()));
    // -5 names no process, so every reader gives nothing.
    EXPECT_FALSE(executablePath(-5));
    EXPECT_FALSE(procStat(-5));
    EXPECT_FALSE(anonymousResident(-5));
}

TEST(ProcFs, FirstArgumentOfACommandLine) {
    using namespace std::string_literals;
    // The first argument ends at the first NUL; text without one is taken whole, and a leading NUL
    // gives an empty argument.
    EXPECT_EQ(firstArgument("/usr/bin/python3\0job.py\0"s), "/usr/bin/python3");
    EXPECT_EQ(firstArgument("sshd: ann@pts/0"s), "sshd: ann@pts/0");
    EXPECT_EQ(firstArgument(""), "");
    EXPECT_EQ(firstArgument("\0x\0"s), "");
}

// The folder of the system's /proc: every process listed, its owner the
// effective uid, its first argument the program it was started as.
TEST(ProcFs, ProcFolderReadsTheSystemsProcesses) {
    harrowfen::testing::SleepingChild child;
    ASSERT_GT(child.pid(), 1);
    const ProcFolder& proc = systemProc();
    ASSERT_TRUE(proc.valid());
    const std::vector<std::int32_t> pids = proc.pids();
    // The pids must be sorted, which the binary_search calls below rely on.
    EXPECT_TRUE(std::is_sorted(pids.begin(), pids.end()));
    EXPECT_TRUE(std::binary_search(pids.begin(), pids.end(), ::getpid()));
    EXPECT_TRUE(std::binary_search(pids.begin(), pids.end(), child.pid()));
    EXPECT_EQ(proc.owner(child.pid()), std::optional<std::uint32_t>(::geteuid()));
    const auto stat = proc.stat(child.pid());
    ASSERT_TRUE(stat);
    EXPECT_EQ(stat->ppid, ::getpid());
    EXPECT_EQ(stat->command, "sleep");
    const auto commandLine = proc.commandLine(child.pid());
    ASSERT_TRUE(commandLine);
    // The command line starts with the program path the child was started as, while stat's command
    // holds only the name.
    EXPECT_EQ(firstArgument(*commandLine), "/bin/sleep");
    EXPECT_FALSE(proc.owner(-5));
    EXPECT_FALSE(proc.commandLine(-5));
    EXPECT_FALSE(proc.read(::getpid(), "no-such-file"));

    // A folder that does not exist gives an invalid ProcFolder that still answers every call, with
    // nothing.
    const ProcFolder missing("/nonexistent/proc");
    EXPECT_FALSE(missing.valid());
    EXPECT_TRUE(missing.pids().empty());
    EXPECT_FALSE(missing.stat(::getpid()));
}

// The path of an executable's link stands for the program only where it names
// the very file the process runs, looked up here.
TEST(ProcFs, AnExecutableLinkIsCheckedAgainstTheFileItsPathNamesHere) {
    // FileId is a device and inode pair, as the last test builds it from st_dev and st_ino;
    // program and other differ only by inode.
    const FileId program{5, 100}, other{5, 200};
    // This machine's files: the path of each case, and what it names.
    const std::map<std::string, FileId> files = {
        {"/usr/bin/prog", program},
        {"/opt/new/prog", other},
        {"/tmp/prog (deleted)", program},
        {"/usr/bin/relinked", program},
    };
    const auto fileAt = [&files](const std::string& path) -> std::optional<FileId> {
        const auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
    };
    struct Case {
        const char* why;
        const char* link;
        std::optional<FileId> running;
        const char* path;
        ExecutableMatch match;
    };
    // The link as it stands is looked up first. If that fails, a trailing mark is stripped once
    // and the path there compared: atPath when it names the running file, replaced when not.
    // Without a mark the answer is elsewhere, as it is when the running file is unknown.
    const Case cases[] = {
        {"its path names it", "/usr/bin/prog", program, "/usr/bin/prog", ExecutableMatch::atPath},
        {"another file is at its path here", "/opt/new/prog", program, "/opt/new/prog", ExecutableMatch::elsewhere},
        {"no file is at its path here", "/app/bin/prog", program, "/app/bin/prog", ExecutableMatch::elsewhere},
        {"removed, or replaced by another file", "/opt/new/prog (deleted)", program, "/opt/new/prog",
         ExecutableMatch::replaced},
        {"a file merely named with the mark", "/tmp/prog (deleted)", program, "/tmp/prog (deleted)",
         ExecutableMatch::atPath},
        {"that file removed in turn", "/tmp/prog (deleted) (deleted)", other, "/tmp/prog (deleted)",
         ExecutableMatch::replaced},
        {"removed, then linked there again", "/usr/bin/relinked (deleted)", program, "/usr/bin/relinked",
         ExecutableMatch::atPath},
        {"the file it runs could not be looked at", "/usr/bin/prog", std::nullopt, "/usr/bin/prog",
         ExecutableMatch::elsewhere},
    };
    for (const Case& c : cases) {
        // The result carries the path with any stripped mark removed, the match, and the running
        // file's id unchanged.
        EXPECT_EQ(matchExecutable(c.link, c.running, fileAt), (ExecutableLink{c.path, c.match, c.running})) << c.why;
    }
}

TEST(ProcFs, ThisProgramsExecutableNamesItsFile) {
    // The process's own link must name its file at its own path, with a FileId equal to what stat
    // of /proc/self/exe reports after following the link.
    const std::optional<ExecutableLink> own = systemProc().executable(::getpid());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->match, ExecutableMatch::atPath);
    EXPECT_EQ(own->path, executablePath(::getpid()));
    struct stat self {};
    ASSERT_EQ(::stat("/proc/self/exe", &self), 0);
    EXPECT_EQ(own->file, (FileId{static_cast<std::uint64_t>(self.st_dev), static_cast<std::uint64_t>(self.st_ino)}));
    EXPECT_FALSE(systemProc().executable(-5));
}
