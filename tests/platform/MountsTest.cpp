// A folder of another place bind-mounted inside a folder that is measured,
// deleted or moved to the Trash: nothing of the other place is counted,
// deleted or carried away.
#include "platform/Mounts.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/AllocatedSize.h"
#include "platform/Trash.h"
#include "platform/TreeWalk.h"
#include "platform/UniqueFd.h"
#include "support/BindMount.h"
#include "support/ReadFile.h"
#include "support/TempFolder.h"

using namespace harrowfen::platform;
using harrowfen::testing::BindMount;
using harrowfen::testing::readFile;
using harrowfen::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

// Four MiB, 4,194,304 bytes, allocated in the outside folder; a measured size below it shows that
// the blob seen through the mount was not counted.
constexpr std::int64_t kOutsideBytes = 4 << 20;

// home/p/node_modules holds a.js and the mount point mnt, where the outside
// folder lib (keep.js and 4 MiB) appears.
struct MountInside : ::testing::Test {
    // outside holds the folder to mount, home the tree being acted on, and data the place whose
    // Trash folder moveToTrash and emptyTrash use.
    TempFolder home, outside, data;
    std::unique_ptr<BindMount> mount;

    void SetUp() override {
        outside.writeFile("lib/keep.js", "keep");
        outside.allocateFile("lib/blob.bin", kOutsideBytes);
        home.writeFile("p/node_modules/a.js", "a");
        home.makeFolder("p/node_modules/mnt");
        mount = std::make_unique<BindMount>(outside / "lib", home / "p/node_modules/mnt");
        // Making a bind mount can be refused without privilege. The tests then skip rather than
        // fail, since none of them means anything without the mount.
        if (!mount->active()) GTEST_SKIP() << "bind mounts are not permitted here: " << mount->error();
    }
    // Drops the mount before the three folders are destroyed, so they are removed with no mount
    // inside them.
    void TearDown() override { mount.reset(); }

    void expectOutsideIntact() const {
        EXPECT_EQ(readFile(outside / "lib/keep.js"), "keep");
        EXPECT_TRUE(fs::exists(outside / "lib/blob.bin"));
    }
};

}  // namespace

// Every ancestor of the mount point answers true, as does the mount point itself; a folder with
// nothing mounted below it and a plain file answer false.
TEST_F(MountInside, IsFoundInEveryFolderThatHoldsIt) {
    const UniqueFd homeFd(::open(home.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (const char* folder : {"p", "p/node_modules", "p/node_modules/mnt"})
        EXPECT_TRUE(holdsMountPoint(homeFd.get(), folder)) << folder;
    home.makeFolder("q/r");
    EXPECT_FALSE(holdsMountPoint(homeFd.get(), "q"));
    EXPECT_FALSE(holdsMountPoint(homeFd.get(), "p/node_modules/a.js"));
}

TEST_F(MountInside, MeasuringLeavesItOut) {
    const std::int64_t size = allocatedSizeAt(kWorkingFolder, home / "p");
    // a.js alone gives a size above zero, while the limit below rules out the blob.
    EXPECT_GT(size, 0);
    EXPECT_LT(size, kOutsideBytes);
}

// The deletion reports failure and names the mount as the cause, yet still removes what lies on
// the folder's own file system, such as a.js.
TEST_F(MountInside, DeletingStaysOnTheFoldersOwnFileSystem) {
    const FileOpResult result = deleteTree(home / "p/node_modules");
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.mountInside);
    EXPECT_FALSE(fs::exists(home / "p/node_modules/a.js"));
    expectOutsideIntact();
}

// Unlike deletion, moving to the Trash is refused outright: a.js stays in place and no trashinfo
// is written.
TEST_F(MountInside, TheFolderIsNotMovedToTheTrash) {
    const FileOpResult result = moveToTrash(home / "p/node_modules", data.path());
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.mountInside);
    EXPECT_EQ(readFile(home / "p/node_modules/a.js"), "a");
    EXPECT_FALSE(fs::exists(data / "Trash/info/node_modules.trashinfo"));
    expectOutsideIntact();
}

// Here the mount appears only after the folder is already in the Trash, so emptyTrash meets it
// while removing Trash/files/old.
TEST_F(MountInside, EmptyingTheTrashLeavesAMountInsideItAlone) {
    home.makeFolder("old/mnt");
    ASSERT_TRUE(moveToTrash(home / "old", data.path()).ok);
    const BindMount inTrash(outside / "lib", data / "Trash/files/old/mnt");
    ASSERT_TRUE(inTrash.active());
    EXPECT_TRUE(emptyTrash(data.path()).ok);
    expectOutsideIntact();
}
