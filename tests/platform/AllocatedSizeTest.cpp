#include "platform/AllocatedSize.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/TreeWalk.h"
#include "support/TempFolder.h"

namespace harrowfen::platform {
namespace {

using testing::TempFolder;

std::int64_t blocksOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<std::int64_t>(info.st_blocks) * 512 : -1;
}

TEST(AllocatedSize, AFileWithManyNamesCountsOncePerMeasurementAsDuCountsIt) {
    // One 256 KiB file with 40 names in a package folder and one more in a
    // cache folder: each folder holds it once, not 40 or 41 times.
    TempFolder tmp;
    const std::string file = tmp.allocateFile("node_modules/pkg/blob.bin", 256 * 1024);
    for (int i = 0; i < 40; ++i) {
        const std::string name = tmp / ("node_modules/link-" + std::to_string(i));
        ASSERT_EQ(::link(file.c_str(), name.c_str()), 0);
    }
    tmp.makeFolder("cache");
    ASSERT_EQ(::link(file.c_str(), (tmp / "cache/blob.bin").c_str()), 0);
    const std::string other = tmp.allocateFile("node_modules/other.bin", 64 * 1024);

    EXPECT_EQ(allocatedSizeAt(kWorkingFolder, tmp / "node_modules"), blocksOf(file) + blocksOf(other));
    EXPECT_EQ(allocatedSizeAt(kWorkingFolder, tmp / "cache"), blocksOf(file));
    EXPECT_EQ(allocatedSizeAt(kWorkingFolder, tmp.path()), blocksOf(file) + blocksOf(other));
}

TEST(AllocatedSize, MeasuresRelativeToADescriptorWhateverThePathLength) {
    // A folder 150 levels of 40-byte names down (6,000 bytes of path) holding
    // one file: measured from the descriptor above it.
    TempFolder tmp;
    const int deepest = tmp.makeDeepFolder("deep", 150, std::string(40, 'n'));
    const int file = ::openat(deepest, "blob.bin", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::posix_fallocate(file, 0, 128 * 1024), 0);
    struct stat info {};
    ASSERT_EQ(::fstat(file, &info), 0);
    ::close(file);
    ::close(deepest);

    EXPECT_EQ(allocatedSizeAt(kWorkingFolder, tmp / "deep"), static_cast<std::int64_t>(info.st_blocks) * 512);
}

}  // namespace
}  // namespace harrowfen::platform
