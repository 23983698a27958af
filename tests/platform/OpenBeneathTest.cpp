/*
 * Checks that openBeneath opens a path relative to a folder descriptor only when no component is a
 * symbolic link and none climbs out with "..". Redundant "." components and doubled slashes are
 * accepted. Results are compared by inode. Paths longer than PATH_MAX are shown to open, and to be
 * refused on a link or "..", just the same.
 */
#include "platform/OpenBeneath.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/UniqueFd.h"
#include "support/TempFolder.h"

namespace harrowfen::platform {
namespace {

using testing::TempFolder;

// The inode `relative` opens to below `base`, or -1 when it is refused.
long long inodeBeneath(const std::string& base, const std::string& relative) {
    const UniqueFd baseFd(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    const UniqueFd fd(openBeneath(baseFd.get(), relative, O_RDONLY));
    struct stat info {};
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) return -1;
    return static_cast<long long>(info.st_ino);
}

// Uses lstat, so a link at the end is not followed. A failed lookup gives -2, which never equals
// the -1 of a refused open, so a lookup failure can never pass as a refusal.
long long inodeOf(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_ino) : -2;
}

TEST(OpenBeneath, RefusesEveryLinkAndEveryWayOut) {
    TempFolder outside;
    outside.writeFile("share/Trash/files/secret", "x");
    TempFolder home;
    home.writeFile(".cache/pip/wheel", "w");
    ::symlink(outside.path().c_str(), (home / ".local").c_str());             // a link in the middle
    ::symlink((home / ".cache/pip/wheel").c_str(), (home / "last").c_str());  // a link at the end
    ::symlink("pip", (home / ".cache/inside").c_str());                       // even one that stays inside

    struct Row {
        const char* relative;
        bool opens;
    };
    // ".." is refused even where it would land back inside the folder, as in
    // .cache/../.cache/pip/wheel.
    const Row rows[] = {
        {".cache/pip/wheel", true},
        {"./.cache//pip/./wheel", true},
        {"", true},  // the folder itself
        {".local/share/Trash/files/secret", false},
        {"last", false},
        {".cache/inside/wheel", false},
        {"..", false},
        {".cache/../.cache/pip/wheel", false},
        {"missing/file", false},
    };
    for (const Row& row : rows) {
        const long long inode = inodeBeneath(home.path(), row.relative);
        if (row.opens)
            EXPECT_GE(inode, 0) << row.relative;
        else
            EXPECT_EQ(inode, -1) << row.relative;
    }
    // Opening is not enough: the descriptor must be the very file at that path, not merely some
    // file.
    EXPECT_EQ(inodeBeneath(home.path(), ".cache/pip/wheel"), inodeOf(home / ".cache/pip/wheel"));
}

TEST(OpenBeneath, PathsLongerThanPathMaxAreOpenedComponentByComponent) {
    // 120 levels of 40-byte names: 4,920 bytes, beyond what one open takes.
    TempFolder home;
    const std::string level(40, 'x');
    // The descriptor of the innermost folder, used to create f and link inside it and then closed.
    const int deepest = home.makeDeepFolder("deep", 120, level);
    const int file = ::openat(deepest, "f", O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    struct stat info {};
    ASSERT_EQ(::fstat(file, &info), 0);
    ::close(file);
    ::symlinkat("f", deepest, "link");
    ::close(deepest);

    std::string relative = "deep";
    for (int i = 0; i < 120; ++i) relative += "/" + level;
    // "deep" plus 120 times a slash and 40 bytes is 4,924 bytes, so the test only means something
    // if that really exceeds PATH_MAX.
    ASSERT_GT(relative.size(), std::size_t{PATH_MAX});
    EXPECT_EQ(inodeBeneath(home.path(), relative + "/f"), static_cast<long long>(info.st_ino));
    EXPECT_EQ(inodeBeneath(home.path(), relative + "/link"), -1);
    EXPECT_EQ(inodeBeneath(home.path(), relative + "/../" + level + "/f"), -1);
}

}  // namespace
}  // namespace harrowfen::platform
