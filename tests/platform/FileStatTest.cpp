#include "platform/FileStat.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>

#include "support/TempFolder.h"

namespace harrowfen::platform {
namespace {

using Clock = std::chrono::system_clock;

void setModified(const std::string& path, std::int64_t seconds) {
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

TEST(FileStat, ModificationDatesBeyondTheClocksRangeAreHeldAtItsEnds) {
    // Anyone can date a file in the year 3000 (ext4 keeps it as 2446); the
    // clock counts nanoseconds in 64 bits (about 1678 to 2261) and must not
    // overflow.
    testing::TempFolder temp;
    const std::string path = temp.writeFile("f", "x");

    setModified(path, 1'700'000'000);
    auto info = statNoFollow(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->modified, Clock::time_point(std::chrono::seconds(1'700'000'000)));

    setModified(path, 32'503'680'000);  // 3000-01-01
    info = statNoFollow(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->modified, Clock::time_point::max());
}

}  // namespace
}  // namespace harrowfen::platform
