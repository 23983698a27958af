/*
 * Imitates outside changes to a tree: overwriting a file's start, optionally restoring its times,
 * and repeatedly swapping a folder for a symbolic link.
 */
#include "support/Tampering.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace harrowfen::testing {

bool overwriteStart(const std::string& path, const std::string& bytes) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Opening for both input and output keeps the existing content, so only the first bytes
    // change.
    return static_cast<bool>(std::ofstream(path, std::ios::in | std::ios::out | std::ios::binary) << bytes);
}

bool overwriteKeepingTimes(const std::string& path, const std::string& bytes) {
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) return false;
    if (!overwriteStart(path, bytes)) return false;
    // Access time first, then modification time, the order utimensat takes; the change time still
    // moves.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

void swapForLinkUntil(const std::string& folder, const std::string& target, const std::atomic<bool>& done) {
    const std::string aside = folder + ".real";
    // `done` is checked only after each full swap and restore.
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
