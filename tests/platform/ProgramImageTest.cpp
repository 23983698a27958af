#include "platform/ProgramImage.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "support/ChildProcess.h"
#include "support/TempFolder.h"

namespace harrowfen::platform {
namespace {

namespace fs = std::filesystem;
using testing::SleepingChild;
using testing::TempFolder;

std::int32_t ownPid() { return static_cast<std::int32_t>(::getpid()); }

// A copy of sleep at `path`, put there in one step, as an installer puts a program.
void install(const std::string& path) {
    fs::copy_file("/bin/sleep", path + ".new", fs::copy_options::overwrite_existing);
    fs::rename(path + ".new", path);
}

TEST(ProgramImage, AProcessOfThisProgramRunsTheSameFileAndAnotherProgramDoesNot) {
    const std::optional<ProgramImage> own = programImage(ownPid());
    ASSERT_TRUE(own);
    EXPECT_FALSE(own->replaced);
    EXPECT_EQ(fs::path(own->path), fs::canonical("/proc/self/exe"));

    const pid_t forked = ::fork();
    ASSERT_GE(forked, 0);
    if (forked == 0) {
        ::pause();
        ::_exit(0);
    }
    const std::optional<ProgramImage> sibling = programImage(static_cast<std::int32_t>(forked));
    ::kill(forked, SIGKILL);
    ::waitpid(forked, nullptr, 0);
    ASSERT_TRUE(sibling);
    EXPECT_TRUE(sameProgram(*sibling, *own));

    const SleepingChild other;
    ASSERT_GT(other.pid(), 0);
    const std::optional<ProgramImage> sleeping = programImage(static_cast<std::int32_t>(other.pid()));
    ASSERT_TRUE(sleeping);
    EXPECT_FALSE(sameProgram(*sleeping, *own));
    EXPECT_FALSE(programImage(-1));
    EXPECT_FALSE(programImage(0));
}

// A program installed anew while an older process of it runs on: the older
// one still counts as the same program; one that ran elsewhere, or whose
// file was merely removed elsewhere, does not.
TEST(ProgramImage, AProgramReplacedAtItsPathIsStillTheSameProgram) {
    const TempFolder folder;
    const std::string path = folder / "prog";
    install(path);
    const SleepingChild older(path.c_str());
    ASSERT_GT(older.pid(), 0);
    install(path);
    const SleepingChild newer(path.c_str());
    ASSERT_GT(newer.pid(), 0);
    const std::string elsewhere = folder / "other";
    install(elsewhere);
    const SleepingChild removed(elsewhere.c_str());
    ASSERT_GT(removed.pid(), 0);
    fs::remove(elsewhere);

    const auto olderImage = programImage(static_cast<std::int32_t>(older.pid()));
    const auto newerImage = programImage(static_cast<std::int32_t>(newer.pid()));
    const auto removedImage = programImage(static_cast<std::int32_t>(removed.pid()));
    ASSERT_TRUE(olderImage && newerImage && removedImage);
    EXPECT_TRUE(olderImage->replaced);
    EXPECT_EQ(olderImage->path, path);
    EXPECT_FALSE(newerImage->replaced);
    EXPECT_NE(olderImage->file, newerImage->file);
    EXPECT_TRUE(sameProgram(*olderImage, *newerImage));
    EXPECT_TRUE(sameProgram(*newerImage, *olderImage));
    EXPECT_TRUE(removedImage->replaced);
    EXPECT_FALSE(sameProgram(*removedImage, *newerImage));

    // The same path in another tree of mounts names another file.
    ProgramImage elsewhereMounted = *olderImage;
    elsewhereMounted.mountNamespace.inode += 1;
    EXPECT_FALSE(sameProgram(elsewhereMounted, *newerImage));
}

// A path marked deleted proves nothing by itself: an older version, or
// another program whose file was put there and removed, holds other bytes.
TEST(ProgramImage, AFileReplacedAtThePathByOtherBytesIsAnotherProgram) {
    const TempFolder folder;
    const std::string path = folder / "prog";
    install(path);
    const SleepingChild older(path.c_str());
    ASSERT_GT(older.pid(), 0);
    // Another program of the same name at the same path: sleep with one byte
    // more at its end still runs.
    fs::copy_file("/bin/sleep", path + ".new");
    {
        std::FILE* file = std::fopen((path + ".new").c_str(), "ab");
        ASSERT_NE(file, nullptr);
        std::fputc(0, file);
        std::fclose(file);
    }
    fs::rename(path + ".new", path);
    const SleepingChild newer(path.c_str());
    ASSERT_GT(newer.pid(), 0);

    const auto olderImage = programImage(static_cast<std::int32_t>(older.pid()));
    const auto newerImage = programImage(static_cast<std::int32_t>(newer.pid()));
    ASSERT_TRUE(olderImage && newerImage);
    EXPECT_TRUE(olderImage->replaced);
    EXPECT_EQ(olderImage->path, newerImage->path);
    EXPECT_FALSE(sameProgram(*olderImage, *newerImage));
    EXPECT_FALSE(sameProgram(*newerImage, *olderImage));
}

// The kernel marks a removed program's path by appending " (deleted)"; a
// file whose name merely ends so is still there under that name, and is
// another program than the one at the name without the ending.
TEST(ProgramImage, AFileNamedWithTheDeletedMarkIsNoReplacedProgram) {
    const TempFolder folder;
    const std::string path = folder / "prog";
    const std::string named = path + " (deleted)";
    install(path);
    install(named);
    const SleepingChild program(path.c_str());
    const SleepingChild other(named.c_str());
    ASSERT_GT(program.pid(), 0);
    ASSERT_GT(other.pid(), 0);

    const auto image = programImage(static_cast<std::int32_t>(program.pid()));
    const auto otherImage = programImage(static_cast<std::int32_t>(other.pid()));
    ASSERT_TRUE(image && otherImage);
    EXPECT_FALSE(otherImage->replaced);
    EXPECT_EQ(otherImage->path, named);
    EXPECT_FALSE(sameProgram(*otherImage, *image));
    EXPECT_FALSE(sameProgram(*image, *otherImage));

    // Removed, it is marked twice and counts as replaced at its own name.
    fs::remove(named);
    const auto removedImage = programImage(static_cast<std::int32_t>(other.pid()));
    ASSERT_TRUE(removedImage);
    EXPECT_TRUE(removedImage->replaced);
    EXPECT_EQ(removedImage->path, named);
    EXPECT_FALSE(sameProgram(*removedImage, *image));
}

}  // namespace
}  // namespace harrowfen::platform
