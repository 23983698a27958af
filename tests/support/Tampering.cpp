#include "support/Tampering.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace harrowfen::testing {

void overwriteKeepingTimes(const std::string& path, const std::string& bytes) {
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0) << path;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::ofstream(path, std::ios::in | std::ios::out | std::ios::binary) << bytes;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

void swapForLinkUntil(const std::string& folder, const std::string& target, const std::atomic<bool>& done) {
    const std::string aside = folder + ".real";
    while (!done) {
        ::rename(folder.c_str(), aside.c_str());
        ::symlink(target.c_str(), folder.c_str());
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        ::unlink(folder.c_str());
        ::rename(aside.c_str(), folder.c_str());
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

}  // namespace harrowfen::testing
