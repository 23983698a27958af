// Linux installer packages: recognised as installers, their package name read
// from the file itself, and whether it is installed asked of the package
// database through a stand-in tool runner.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "disk/DiskScanner.h"
#include "disk/FileTypes.h"
#include "disk/InstalledPackages.h"
#include "disk/PackageFiles.h"
#include "disk/PackageFixtures.h"
#include "support/ParamName.h"
#include "support/TempFolder.h"

using namespace harrowfen;
using harrowfen::testing::TempFolder;
using namespace harrowfen::testing;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

namespace {

constexpr std::int64_t MB = 1'000'000;
constexpr std::uint64_t MiB = 1 << 20;

// The compressions a control archive may use.
const Compression kCompressions[] = {Compression::gzip, Compression::xz, Compression::zstd, Compression::bzip2};

std::string writeBytes(const TempFolder& folder, const std::string& relative, const std::string& bytes,
                       std::int64_t allocate = 0) {
    const std::string path = folder.writeFile(relative, bytes);
    if (allocate > 0) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        EXPECT_EQ(::posix_fallocate(fd, 0, allocate), 0);
        ::close(fd);
    }
    return path;
}

// Writes an executable shell script and returns its path.
std::string script(const TempFolder& folder, const std::string& name, const std::string& body) {
    const std::string path = folder.writeFile(name, "#!/bin/sh\n" + body + "\n");
    ::chmod(path.c_str(), 0755);
    return path;
}

// Records every tool run and answers from a table by tool path. A hanging
// tool never answers: the run takes all the time it was given.
struct FakeTools {
    struct Call {
        std::string executable;
        std::vector<std::string> arguments;
        double seconds;
    };
    std::vector<Call> calls;
    std::map<std::string, Shell::Result> answers;
    bool hangs = false;

    DiskKnowledge::ToolRunner runner() {
        return [this](const std::string& executable, const std::vector<std::string>& arguments, double seconds) {
            calls.push_back({executable, arguments, seconds});
            if (hangs) {
                std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
                Shell::Result stopped;
                stopped.status = SIGTERM;
                stopped.timedOut = true;
                return stopped;
            }
            const auto it = answers.find(executable);
            return it == answers.end() ? Shell::Result{} : it->second;
        };
    }
};

Shell::Result answer(std::int32_t status, std::string output, bool timedOut = false) {
    Shell::Result result;
    result.status = status;
    result.output = std::move(output);
    result.timedOut = timedOut;
    return result;
}

}  // namespace

TEST(LinuxPackages, AreInstallersWithTheirOwnKinds) {
    struct Case {
        const char* ext;
        const char* kind;
        const char* what;
    };
    const Case cases[] = {
        {"deb", "Debian package", "A Debian / Ubuntu installer package."},
        {"RPM", "RPM package", "A Fedora / openSUSE installer package."},
        {"snap", "Snap package", "A snap installer package, usually downloaded to install an app offline."},
        {"flatpak", "Flatpak bundle", "A single-file Flatpak bundle that installs an app."},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(DiskKnowledge::isArchiveExtension(asciiLower(c.ext))) << c.ext;
        const DiskKnowledge::FileType type = DiskKnowledge::fileType(c.ext);
        EXPECT_EQ(type.kind, c.kind);
        EXPECT_EQ(type.what, c.what);
        EXPECT_EQ(type.loss, "The installer only; installed software stays.");
        EXPECT_EQ(type.safety, Safety::safe);
        EXPECT_EQ(type.icon, "shippingbox");
    }
    // An AppImage is the program itself: a large file at most, never an installer.
    EXPECT_FALSE(DiskKnowledge::isArchiveExtension("appimage"));
    const DiskKnowledge::FileType appImage = DiskKnowledge::fileType("AppImage");
    EXPECT_EQ(appImage.kind, "AppImage app");
    EXPECT_EQ(appImage.what, "A Linux app packed into one file: the program itself, not an installer.");
    EXPECT_EQ(appImage.loss, "The app \u2014 download it again to use it.");
    EXPECT_EQ(appImage.safety, Safety::caution);
    EXPECT_EQ(subtitle(DiskCategory::installers),
              "DEB, RPM, Snap, Flatpak, DMG, PKG, ZIP and other archives you probably already installed or unpacked");
}

TEST(PackageNames, FollowEachFormatsRules) {
    for (const char* name : {"tool", "g++", "libc6", "python3.11", "x2"})
        EXPECT_TRUE(DiskKnowledge::isDebianPackageName(name)) << name;
    for (const char* name : {"", "a", "-rf", "+x", ".x", "Tool", "to ol", "a*", "a_b", "a/b", "\xC3\xA9t\xC3\xA9"})
        EXPECT_FALSE(DiskKnowledge::isDebianPackageName(name)) << name;
    EXPECT_FALSE(DiskKnowledge::isDebianPackageName(std::string(256, 'a')));
    for (const char* name : {"NetworkManager", "gcc-c++", "_x", "python3.11", "a"})
        EXPECT_TRUE(DiskKnowledge::isRpmPackageName(name)) << name;
    for (const char* name : {"", "-q", ".x", "a b", "a*", "a?", "a[1]", "a/b"})
        EXPECT_FALSE(DiskKnowledge::isRpmPackageName(name)) << name;
}

TEST(PackageNames, TheControlFilesPackageField) {
    struct Case {
        const char* control;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"Package: tool\nVersion: 1\n", "tool"},
        {"Version: 1\npackage:   g++  \r\n", "g++"},                  // any case, spaces trimmed
        {"Description: x\n Package: fake\nPackage: real\n", "real"},  // not a continuation line
        {"Version: 1\n\nPackage: later\n", std::nullopt},             // only the first paragraph
        {"Package: -rf\n", std::nullopt},
        {"Package: Tool\n", std::nullopt},
        {"Packages: tool\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(DiskKnowledge::controlPackageName(c.control), c.name) << c.control;
}

TEST(PackageNames, ReadFromDebianPackages) {
    TempFolder tmp;
    EXPECT_EQ(DiskKnowledge::debPackageName(writeBytes(tmp, "a.deb", debOf(controlFor("tool"), Compression::xz))),
              "tool");
    EXPECT_EQ(DiskKnowledge::debPackageName(writeBytes(tmp, "b.deb", debOf(controlFor("g++"), Compression::gzip))),
              "g++");
    EXPECT_EQ(DiskKnowledge::debPackageName(writeBytes(tmp, "c.deb", debOf(controlFor("x2"), Compression::none))),
              "x2");
    // Zero bytes after the members (allocated space) change nothing.
    EXPECT_EQ(DiskKnowledge::debPackageName(writeBytes(tmp, "d.deb", debOf(controlFor("big")), 3 * MB)), "big");

    EXPECT_EQ(DiskKnowledge::debPackageName(writeBytes(tmp, "bad-name.deb", debOf(controlFor("-rf")))), std::nullopt);
    EXPECT_EQ(DiskKnowledge::debPackageName(writeBytes(tmp, "text.deb", "not a package")), std::nullopt);
    EXPECT_EQ(DiskKnowledge::debPackageName(writeBytes(tmp, "zeros.deb", "", 1 * MB)), std::nullopt);
    // An ar archive that does not begin with debian-binary is no Debian package.
    EXPECT_EQ(
        DiskKnowledge::debPackageName(writeBytes(
            tmp, "other.deb", arOf({{"control.tar", tarOf({{"./control", controlFor("tool")}}, Compression::none)}}))),
        std::nullopt);
    // No control file in the control archive.
    EXPECT_EQ(
        DiskKnowledge::debPackageName(writeBytes(
            tmp, "empty.deb",
            arOf({{"debian-binary", "2.0\n"}, {"control.tar.gz", tarOf({{"./md5sums", ""}}, Compression::gzip)}}))),
        std::nullopt);
    // A truncated control archive.
    const std::string whole = debOf(controlFor("tool"), Compression::gzip);
    EXPECT_EQ(DiskKnowledge::debPackageName(writeBytes(tmp, "cut.deb", whole.substr(0, 100))), std::nullopt);

    // Never through a link, never a FIFO (which would block a reader), never a folder.
    std::filesystem::create_symlink(tmp / "a.deb", tmp / "link.deb");
    EXPECT_EQ(DiskKnowledge::debPackageName(tmp / "link.deb"), std::nullopt);
    ASSERT_EQ(::mkfifo((tmp / "fifo.deb").c_str(), 0644), 0);
    EXPECT_EQ(DiskKnowledge::debPackageName(tmp / "fifo.deb"), std::nullopt);
    EXPECT_EQ(DiskKnowledge::debPackageName(tmp.makeFolder("dir.deb")), std::nullopt);
    EXPECT_EQ(DiskKnowledge::debPackageName(tmp / "missing.deb"), std::nullopt);
}

TEST(PackageNames, ReadFromRpmHeaders) {
    TempFolder tmp;
    EXPECT_EQ(DiskKnowledge::rpmPackageName(writeBytes(tmp, "a.rpm", rpmOf("gcc-c++"))), "gcc-c++");
    EXPECT_EQ(DiskKnowledge::rpmPackageName(writeBytes(tmp, "b.rpm", rpmOf("-q"))), std::nullopt);
    EXPECT_EQ(DiskKnowledge::rpmPackageName(writeBytes(tmp, "c.rpm", "not a package at all")), std::nullopt);

    std::string badMagic = rpmOf("tool");
    badMagic[96] = 'x';  // the signature header's magic
    EXPECT_EQ(DiskKnowledge::rpmPackageName(writeBytes(tmp, "d.rpm", badMagic)), std::nullopt);

    // The name's data offset points past the data store.
    std::string outside = rpmOf("tool");
    const std::size_t mainHeader = 96 + 48;  // lead, signature padded to 48
    putBigEndian(outside, mainHeader + 16 + 16 + 8, 1000);
    EXPECT_EQ(DiskKnowledge::rpmPackageName(writeBytes(tmp, "e.rpm", outside)), std::nullopt);

    // A name without its terminating NUL inside the data store.
    std::string unterminated = rpmOf("tool");
    unterminated.resize(unterminated.size() - std::string("payload").size() - 1);
    EXPECT_EQ(DiskKnowledge::rpmPackageName(writeBytes(tmp, "f.rpm", unterminated)), std::nullopt);

    // An absurd entry count is refused before anything is read for it.
    std::string huge = rpmOf("tool");
    putBigEndian(huge, mainHeader + 8, 0x7fffffff);
    EXPECT_EQ(DiskKnowledge::rpmPackageName(writeBytes(tmp, "g.rpm", huge)), std::nullopt);

    // The largest header rpm allows (65,535 entries, 256 MiB of data, the name
    // last in the index, a payload after it) is named from its index and the
    // name alone: the data it announces is never read, nor the payload.
    std::vector<std::tuple<std::uint32_t, std::uint32_t, std::string>> entries(0xffff - 1, {1001, 6, ""});
    entries.emplace_back(1000, 6, std::string("app\0", 4));
    std::string largest = rpmHeader(entries);
    putBigEndian(largest, 12, 256u << 20);
    const std::string lead = rpmOf("x").substr(0, mainHeader);
    EXPECT_EQ(DiskKnowledge::rpmPackageName(writeBytes(tmp, "h.rpm", lead + largest + std::string(300, 'p'))), "app");
    // A signature header announcing as much puts the main header past the file's end.
    std::string farSignature = rpmOf("tool");
    putBigEndian(farSignature, 96 + 8, 0xffff);
    putBigEndian(farSignature, 96 + 12, 256u << 20);
    EXPECT_EQ(DiskKnowledge::rpmPackageName(writeBytes(tmp, "i.rpm", farSignature)), std::nullopt);
}

// A control archive is read through everything before its control file. One
// that unpacks past the bound there is given up however little it takes on
// disk: a few kilobytes of any of the four compressions may unpack to
// gigabytes.
class ControlArchiveBound : public ::testing::TestWithParam<Compression> {};

TEST_P(ControlArchiveBound, APackageThatUnpacksPastTheBoundIsNotNamed) {
    TempFolder tmp;
    const Compression c = GetParam();
    const std::uint64_t boundMiB = DiskKnowledge::kMaxPackageBytes / MiB;
    // With its headers, the control file and the end, a filler a MiB short of the bound still fits.
    const std::string inside = debAround(zeroFilledControlArchive(c, MiB, boundMiB - 1, "tool"), c);
    EXPECT_EQ(DiskKnowledge::debPackageName(writeBytes(tmp, "inside.deb", inside)), "tool");
    const std::string past = debAround(zeroFilledControlArchive(c, MiB, boundMiB + 1, "tool"), c);
    EXPECT_LT(past.size(), 64 * 1024u);
    EXPECT_EQ(DiskKnowledge::debPackageName(writeBytes(tmp, "past.deb", past)), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Compressions, ControlArchiveBound, ::testing::ValuesIn(kCompressions),
                         [](const auto& info) { return paramName(compressionName(info.param)); });

// A control member compressed twice over: the inner compression is in the
// outer one's output. dpkg reads it with the one decompressor its name says,
// and so it is no tar; a reader that stacked the inner decompressor on the
// outer one unpacked tens of GiB from a 4 MB member while the inner one
// handed the tar reader nothing, so that neither the bound nor Stop was
// looked at.
struct Layers {
    Compression outer;
    Compression inner;
};

class LayeredControlArchive : public ::testing::TestWithParam<Layers> {};

TEST_P(LayeredControlArchive, IsReadWithTheOneDecompressorItsNameSays) {
    TempFolder tmp;
    const auto [outer, inner] = GetParam();
    // Eight times the bound of empty inner streams in a few kilobytes (two
    // MiB stored as they are in an uncompressed member).
    const std::uint64_t chunks = outer == Compression::none ? 2 : 64;
    const std::string member = layeredControlArchive(outer, inner, MiB, chunks, "bomb");
    EXPECT_LT(member.size(), outer == Compression::none ? 3 * MiB : 256 * 1024);
    const std::string deb = writeBytes(tmp, "layered.deb", debAround(member, outer));
    DiskKnowledge::PackageReadCost cost;
    EXPECT_EQ(DiskKnowledge::debPackageName(deb, {}, &cost), std::nullopt);
    EXPECT_EQ(cost.layers, outer == Compression::none ? 0 : 1);
    EXPECT_LE(cost.unpackedBytes, DiskKnowledge::kMaxPackageBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Compressions, LayeredControlArchive,
    ::testing::Values(Layers{Compression::zstd, Compression::gzip}, Layers{Compression::xz, Compression::gzip},
                      Layers{Compression::xz, Compression::bzip2}, Layers{Compression::gzip, Compression::gzip},
                      Layers{Compression::zstd, Compression::xz}, Layers{Compression::bzip2, Compression::zstd},
                      Layers{Compression::none, Compression::gzip}),
    [](const auto& info) {
        return paramName(std::string(compressionName(info.param.inner)) + "in" + compressionName(info.param.outer));
    });

// A control member that begins with 128 KiB of empty compressed streams: its
// decompressor works through them and hands the tar reader nothing. Stop is
// asked between small blocks of that work too, not only when the tar reader
// is handed something. (bzip2, which dpkg does not take for a control
// member, allocates room for a 900 kB block for every empty stream: slow
// under the sanitizers, so the bench measures it.)
class SilentDecompression : public ::testing::TestWithParam<Compression> {};

TEST_P(SilentDecompression, StopEndsItWithinABlock) {
    TempFolder tmp;
    const Compression c = GetParam();
    constexpr std::int64_t KiB = 1024;
    const std::string member =
        emptyStreams(c, 128 * KiB / compressed(c, "").size()) + tarOf({{"./control", controlFor("tool")}}, c);
    const std::string deb = writeBytes(tmp, "silent.deb", debAround(member, c));
    // Empty streams are no fault: read through, the package is named.
    DiskKnowledge::PackageReadCost cost;
    EXPECT_EQ(DiskKnowledge::debPackageName(deb, {}, &cost), "tool");
    EXPECT_EQ(cost.memberBytes, static_cast<std::int64_t>(member.size()));
    // Stop pressed once half of them are decompressed ends the read at once.
    cost = {};
    EXPECT_EQ(DiskKnowledge::debPackageName(
                  deb, [&] { return cost.memberBytes >= 64 * KiB; }, &cost),
              std::nullopt);
    EXPECT_GE(cost.memberBytes, 64 * KiB);
    EXPECT_LE(cost.memberBytes, 96 * KiB);
    EXPECT_EQ(cost.unpackedBytes, 0);
}

INSTANTIATE_TEST_SUITE_P(Compressions, SilentDecompression,
                         ::testing::Values(Compression::gzip, Compression::xz, Compression::zstd),
                         [](const auto& info) { return paramName(compressionName(info.param)); });

// The control member's name says its compression, as dpkg reads it:
// control.tar, control.tar.gz, control.tar.xz or control.tar.zst (and
// control.tar.bz2, which this reader has always taken). Another name, or
// content compressed otherwise than the name says, names no package.
TEST(PackageNames, TheControlMembersNameSaysItsCompression) {
    struct Case {
        const char* member;
        Compression content;
        std::optional<std::string> name;
    };
    const Case cases[] = {
        {"control.tar", Compression::none, "tool"},
        {"control.tar.gz", Compression::gzip, "tool"},
        {"control.tar.xz", Compression::xz, "tool"},
        {"control.tar.zst", Compression::zstd, "tool"},
        {"control.tar.bz2", Compression::bzip2, "tool"},
        {"control.tar", Compression::gzip, std::nullopt},
        {"control.tar.gz", Compression::xz, std::nullopt},
        {"control.tar.xz", Compression::zstd, std::nullopt},
        {"control.tar.zst", Compression::bzip2, std::nullopt},
        {"control.tar.bz2", Compression::gzip, std::nullopt},
        {"control.tar.lzma", Compression::xz, std::nullopt},
        {"control.tar.zstd", Compression::zstd, std::nullopt},
        {"control.tarball", Compression::none, std::nullopt},
    };
    TempFolder tmp;
    int i = 0;
    for (const Case& c : cases) {
        const std::string control = tarOf({{"./control", controlFor("tool")}}, c.content);
        const std::string deb =
            writeBytes(tmp, std::to_string(i++) + ".deb", arOf({{"debian-binary", "2.0\n"}, {c.member, control}}));
        EXPECT_EQ(DiskKnowledge::debPackageName(deb), c.name) << c.member << " " << compressionName(c.content);
    }
}

TEST(PackageNames, AStopRequestGivesUpTheRead) {
    TempFolder tmp;
    // Six MiB of control archive before the control file: read in many steps.
    const std::string deb = writeBytes(
        tmp, "slow.deb", debAround(zeroFilledControlArchive(Compression::xz, MiB, 6, "tool"), Compression::xz));
    int asked = 0;
    EXPECT_EQ(DiskKnowledge::debPackageName(deb, [&] { return ++asked == 10; }), std::nullopt);
    EXPECT_EQ(asked, 10);  // asked between the steps of decompressing, given up at the first yes
    EXPECT_EQ(DiskKnowledge::debPackageName(deb, [] { return false; }), "tool");

    const std::string rpm = writeBytes(tmp, "app.rpm", rpmOf("app"));
    EXPECT_EQ(DiskKnowledge::rpmPackageName(rpm, [] { return true; }), std::nullopt);
    EXPECT_EQ(DiskKnowledge::rpmPackageName(rpm, [] { return false; }), "app");
}

TEST(PackageDatabase, OnlyInstalledLinesCount) {
    const std::set<std::string> asked = {"tool", "old", "half", "gone", "held"};
    EXPECT_EQ(DiskKnowledge::installedInDpkgOutput("tool\tinstall ok installed\n"
                                                   "old\tdeinstall ok config-files\n"
                                                   "half\tinstall reinstreq half-installed\n"
                                                   "gone\tunknown ok not-installed\n"
                                                   "held\thold ok installed\n"
                                                   "other\tinstall ok installed\n"
                                                   "broken line installed\n",
                                                   asked),
              (std::set<std::string>{"held", "tool"}));
    EXPECT_EQ(DiskKnowledge::installedInRpmOutput("tool\npackage gone is not installed\nother\nhal\n", asked),
              std::set<std::string>{"tool"});
}

TEST(PackageDatabase, AsksEachToolReadOnlyWithItsTimeLimit) {
    const Clock::time_point deadline = Clock::now() + 10s;
    FakeTools tools;
    const DiskKnowledge::PackageTools paths{"/fake/dpkg-query", "/fake/rpm"};
    tools.answers["/fake/dpkg-query"] = answer(1, "tool\tinstall ok installed\n");
    tools.answers["/fake/rpm"] = answer(1, "gcc-c++\npackage absent is not installed\n");

    EXPECT_EQ(DiskKnowledge::installedPackages(DiskKnowledge::PackageFormat::deb, {"tool", "absent", "-rf"}, paths,
                                               tools.runner(), deadline),
              std::set<std::string>{"tool"});
    EXPECT_EQ(DiskKnowledge::installedPackages(DiskKnowledge::PackageFormat::rpm, {"gcc-c++", "absent"}, paths,
                                               tools.runner(), deadline),
              std::set<std::string>{"gcc-c++"});
    ASSERT_EQ(tools.calls.size(), 2u);
    EXPECT_EQ(tools.calls[0].executable, "/fake/dpkg-query");
    // An invalid name is never handed to the tool.
    EXPECT_THAT(tools.calls[0].arguments,
                ElementsAre("--show", "--showformat=${Package}\t${Status}\n", "absent", "tool"));
    // Each run gets the time left before the deadline.
    EXPECT_GT(tools.calls[0].seconds, 0.0);
    EXPECT_LE(tools.calls[0].seconds, 10.0);
    EXPECT_LE(tools.calls[1].seconds, tools.calls[0].seconds);
    EXPECT_EQ(tools.calls[1].executable, "/fake/rpm");
    EXPECT_THAT(tools.calls[1].arguments, ElementsAre("--query", "--queryformat", "%{NAME}\n", "absent", "gcc-c++"));

    // No tool, a failure to start or a run stopped at its limit: no claim.
    tools.answers["/fake/dpkg-query"] = answer(-1, "");
    EXPECT_THAT(
        DiskKnowledge::installedPackages(DiskKnowledge::PackageFormat::deb, {"tool"}, paths, tools.runner(), deadline),
        IsEmpty());
    tools.answers["/fake/dpkg-query"] = answer(15, "tool\tinstall ok installed\n", true);
    EXPECT_THAT(
        DiskKnowledge::installedPackages(DiskKnowledge::PackageFormat::deb, {"tool"}, paths, tools.runner(), deadline),
        IsEmpty());
    // Nothing valid to ask: the tool does not run.
    const std::size_t before = tools.calls.size();
    EXPECT_THAT(DiskKnowledge::installedPackages(DiskKnowledge::PackageFormat::deb, {"Bad Name"}, paths, tools.runner(),
                                                 deadline),
                IsEmpty());
    EXPECT_EQ(tools.calls.size(), before);
}

TEST(PackageDatabase, ManyNamesAreAskedInBatches) {
    FakeTools tools;
    std::set<std::string> names;
    for (std::size_t i = 0; i < DiskKnowledge::kPackagesPerQuery + 5; ++i) names.insert("pkg" + std::to_string(i));
    DiskKnowledge::installedPackages(DiskKnowledge::PackageFormat::rpm, names, {}, tools.runner(), Clock::now() + 10s);
    ASSERT_EQ(tools.calls.size(), 2u);
    EXPECT_EQ(tools.calls[0].arguments.size(), 3 + DiskKnowledge::kPackagesPerQuery);
    EXPECT_EQ(tools.calls[1].arguments.size(), 3u + 5u);
    EXPECT_EQ(tools.calls[0].executable, "/usr/bin/rpm");
}

// A tool that never answers gets the time left before one deadline, not a
// fresh limit per run: 201 names were two full limits, 2,000 ten.
TEST(PackageDatabase, AllRunsShareOneDeadlineAndStopEndsThem) {
    FakeTools tools;
    tools.hangs = true;
    std::set<std::string> names;
    for (std::size_t i = 0; i <= 2 * DiskKnowledge::kPackagesPerQuery; ++i) names.insert("pkg" + std::to_string(i));
    const auto rpm = DiskKnowledge::PackageFormat::rpm;
    EXPECT_THAT(DiskKnowledge::installedPackages(rpm, names, {}, tools.runner(), Clock::now() + 300ms), IsEmpty());
    ASSERT_EQ(tools.calls.size(), 1u);  // no time was left for the other two runs
    EXPECT_LE(tools.calls[0].seconds, 0.3);

    // A deadline already passed, or a stop request: nothing more is run.
    tools.calls.clear();
    EXPECT_THAT(DiskKnowledge::installedPackages(rpm, names, {}, tools.runner(), Clock::now() - 1s), IsEmpty());
    EXPECT_THAT(
        DiskKnowledge::installedPackages(rpm, names, {}, tools.runner(), Clock::now() + 10s, [] { return true; }),
        IsEmpty());
    EXPECT_THAT(tools.calls, IsEmpty());
}

// The walk lists the packages in Downloads as installers and says which are
// installed, as the package database answers; an AppImage is a large file.
class PackageWalk : public ::testing::Test {
protected:
    PackageWalk() : home(tmp.makeFolder("home")) {}

    // The floors list every package file, however small, when `everyFile`.
    DiskScanner makeScanner(bool everyFile = false) {
        DiskScanner scanner(
            {3 * MB, everyFile ? 1 : 1 * MB, 100 * MB}, [this](const std::string& text) { progress.push_back(text); },
            [](DiskCategory, std::vector<CleanItem>) {}, platform::SystemContext::forHome(home));
        scanner.applicationFolders = {};
        scanner.packageTools = {"/fake/dpkg-query", "/fake/rpm"};
        scanner.runTool = tools.runner();
        return scanner;
    }

    const CleanItem& installer(const DiskScanner::WalkResult& result, const std::string& name) {
        for (const CleanItem& item : result.installers)
            if (item.name == name) return item;
        throw std::logic_error("no installer " + name);
    }

    TempFolder tmp;
    std::string home;
    FakeTools tools;
    std::vector<std::string> progress;
};

TEST_F(PackageWalk, InstalledPackagesAreSaidSoAndTheRestStayAsDescribed) {
    writeBytes(tmp, "home/Downloads/tool_1.0_amd64.deb", debOf(controlFor("tool")), 2 * MB);
    writeBytes(tmp, "home/Downloads/other_2.0_amd64.deb", debOf(controlFor("other")), 2 * MB);
    writeBytes(tmp, "home/Downloads/app-1.0.x86_64.rpm", rpmOf("app"), 2 * MB);
    writeBytes(tmp, "home/Downloads/fake.deb", "not a package", 2 * MB);
    tmp.allocateFile("home/Downloads/App.snap", 2 * MB);
    tmp.allocateFile("home/Downloads/Editor.AppImage", 4 * MB);
    tools.answers["/fake/dpkg-query"] = answer(1, "tool\tinstall ok installed\n");
    tools.answers["/fake/rpm"] = answer(0, "app\n");

    const DiskScanner::WalkResult result = makeScanner().walkHome();
    ASSERT_EQ(result.installers.size(), 5u);

    const CleanItem& tool = installer(result, "tool_1.0_amd64.deb");
    EXPECT_EQ(tool.kind, "Debian package");
    EXPECT_EQ(tool.whatItIs,
              "A Debian / Ubuntu installer package. Holds the package tool, which is already installed.");
    EXPECT_EQ(tool.lossIfDeleted, "Nothing \u2014 the package tool is already installed. Only the package file goes.");
    EXPECT_EQ(tool.safety, Safety::safe);
    EXPECT_EQ(tool.createdBy, "Saved to your Downloads folder (browser, email or chat app).");

    const CleanItem& app = installer(result, "app-1.0.x86_64.rpm");
    EXPECT_EQ(app.kind, "RPM package");
    EXPECT_THAT(app.whatItIs, EndsWith(" Holds the package app, which is already installed."));

    for (const char* name : {"other_2.0_amd64.deb", "fake.deb"}) {
        const CleanItem& item = installer(result, name);
        EXPECT_EQ(item.whatItIs, "A Debian / Ubuntu installer package.") << name;
        EXPECT_EQ(item.lossIfDeleted, "The installer only; installed software stays.") << name;
    }
    EXPECT_EQ(installer(result, "App.snap").kind, "Snap package");

    ASSERT_EQ(result.large.size(), 1u);
    EXPECT_EQ(result.large[0].kind, "AppImage app");

    // One query per format, with the names read from the files themselves.
    ASSERT_EQ(tools.calls.size(), 2u);
    EXPECT_THAT(tools.calls[0].arguments, ElementsAre("--show", ::testing::_, "other", "tool"));
    EXPECT_THAT(tools.calls[1].arguments, ElementsAre("--query", "--queryformat", "%{NAME}\n", "app"));
    EXPECT_THAT(progress, ::testing::Contains("Checking which packages are installed\u2026"));
}

TEST_F(PackageWalk, NoToolNoClaimAndNothingAskedWithoutReason) {
    const std::string deb = writeBytes(tmp, "home/Downloads/tool_1.0_amd64.deb", debOf(controlFor("tool")), 2 * MB);
    {
        // The real runner, on tools that do not exist.
        DiskScanner scanner = makeScanner();
        scanner.runTool = nullptr;
        scanner.packageTools = {home + "/no-such-dpkg-query", home + "/no-such-rpm"};
        const DiskScanner::WalkResult result = scanner.walkHome();
        ASSERT_EQ(result.installers.size(), 1u);
        EXPECT_EQ(result.installers[0].whatItIs, "A Debian / Ubuntu installer package.");
    }
    tools.answers["/fake/dpkg-query"] = answer(0, "tool\tinstall ok installed\n");
    {
        // A stopped scan asks nothing.
        DiskScanner scanner = makeScanner();
        scanner.isCancelled = [] { return true; };
        std::vector<CleanItem> items = {scanner.describeFile(deb, 2 * MB, DiskCategory::installers, std::nullopt, {})};
        scanner.markInstalledPackages(items);
        EXPECT_EQ(items[0].whatItIs, "A Debian / Ubuntu installer package.");
    }
    {
        // No package among the installers: no question.
        DiskScanner scanner = makeScanner();
        const std::string zip = tmp.allocateFile("home/Downloads/archive.zip", 2 * MB);
        std::vector<CleanItem> items = {scanner.describeFile(zip, 2 * MB, DiskCategory::installers, std::nullopt, {})};
        scanner.markInstalledPackages(items);
    }
    EXPECT_TRUE(tools.calls.empty());
}

// Four package files of a megabyte or less whose control archives unpack to
// a gigabyte of zeros each before their control file, and one whose zstd
// control member unpacks to a gigabyte of empty gzip streams: they are
// listed, never named, so never said to be installed, and the walk ends.
TEST_F(PackageWalk, PackagesThatUnpackToGigabytesAreListedUnnamed) {
    std::vector<std::string> bombs;
    for (const Compression c : kCompressions) {
        bombs.push_back(std::string("bomb-") + compressionName(c) + ".deb");
        writeBytes(tmp, "home/Downloads/" + bombs.back(),
                   debAround(zeroFilledControlArchive(c, 16 * MiB, 64, "bomb"), c), 2 * MB);
    }
    bombs.push_back("bomb-layered.deb");
    writeBytes(
        tmp, "home/Downloads/" + bombs.back(),
        debAround(layeredControlArchive(Compression::zstd, Compression::gzip, 16 * MiB, 64, "bomb"), Compression::zstd),
        2 * MB);
    writeBytes(tmp, "home/Downloads/tool_1.0_amd64.deb", debOf(controlFor("tool")), 2 * MB);
    tools.answers["/fake/dpkg-query"] = answer(0, "bomb\tinstall ok installed\ntool\tinstall ok installed\n");

    DiskScanner scanner = makeScanner();
    auto walk = std::async(std::launch::async, [&] { return scanner.walkHome(); });
    ASSERT_EQ(walk.wait_for(60s), std::future_status::ready) << "the walk is still reading the packages";
    const DiskScanner::WalkResult result = walk.get();
    ASSERT_EQ(result.installers.size(), bombs.size() + 1);
    for (const std::string& name : bombs) {
        const CleanItem& bomb = installer(result, name);
        EXPECT_EQ(bomb.whatItIs, "A Debian / Ubuntu installer package.") << name;
        EXPECT_EQ(bomb.lossIfDeleted, "The installer only; installed software stays.") << name;
    }
    EXPECT_THAT(installer(result, "tool_1.0_amd64.deb").whatItIs, HasSubstr("already installed"));
    ASSERT_EQ(tools.calls.size(), 1u);
    EXPECT_THAT(tools.calls[0].arguments, ElementsAre("--show", ::testing::_, "tool"));
}

// A package database that never answers holds a scan for one time limit in
// all, however many package files there are: 201 RPM files and a Debian
// package were three limits, one per run of a tool.
TEST_F(PackageWalk, ToolsThatNeverAnswerGetOneTimeLimitForTheWholeScan) {
    for (std::size_t i = 0; i <= DiskKnowledge::kPackagesPerQuery; ++i)
        writeBytes(tmp, "home/Downloads/app" + std::to_string(i) + ".rpm", rpmOf("app" + std::to_string(i)));
    writeBytes(tmp, "home/Downloads/tool_1.0_amd64.deb", debOf(controlFor("tool")));
    const std::string hangs = script(tmp, "hangs", "exec sleep 60");

    DiskScanner scanner = makeScanner(true);
    scanner.packageTools = {hangs, hangs};
    scanner.packageQueryTimeLimit = 1.0;
    std::vector<double> given;
    scanner.runTool = [&](const std::string& executable, const std::vector<std::string>& arguments, double seconds) {
        given.push_back(seconds);
        return Shell::run(executable, arguments, seconds);
    };
    const DiskScanner::WalkResult result = scanner.walkHome();
    ASSERT_EQ(result.installers.size(), DiskKnowledge::kPackagesPerQuery + 2);
    for (const CleanItem& item : result.installers) EXPECT_THAT(item.whatItIs, Not(HasSubstr("already installed")));
    ASSERT_THAT(given, Not(IsEmpty()));
    double total = 0;
    for (const double seconds : given) total += seconds;
    EXPECT_LE(total, scanner.packageQueryTimeLimit);
}

// Stop pressed while a tool that never answers runs ends the run and the
// walk, where it used to wait for the tool's limit once per 200 names.
TEST_F(PackageWalk, StopEndsAToolThatNeverAnswers) {
    for (int i = 0; i < 1000; ++i)
        writeBytes(tmp, "home/Downloads/app" + std::to_string(i) + ".rpm", rpmOf("app" + std::to_string(i)));
    const std::string hangs = script(tmp, "hangs", "exec sleep 60");

    DiskScanner scanner = makeScanner(true);
    scanner.packageTools = {hangs, hangs};
    scanner.runTool = nullptr;  // the real runner
    std::optional<Clock::time_point> asking;
    scanner.progress = [&](const std::string& text) {
        if (text == "Checking which packages are installed\u2026") asking = Clock::now();
    };
    // Stop is pressed a moment after the question is put.
    scanner.isCancelled = [&] { return asking && Clock::now() > *asking + 300ms; };
    auto walk = std::async(std::launch::async, [&] { return scanner.walkHome(); });
    ASSERT_EQ(walk.wait_for(30s), std::future_status::ready) << "Stop did not end the tool's run";
    const DiskScanner::WalkResult result = walk.get();
    EXPECT_TRUE(asking.has_value());
    EXPECT_EQ(result.installers.size(), 1000u);
}
