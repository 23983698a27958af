#include "platform/FolderStack.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "support/DescriptorLimit.h"
#include "support/TempFolder.h"

using namespace harrowfen::platform;
using harrowfen::testing::openDescriptors;
using harrowfen::testing::TempFolder;

// Twelve nested folders with room for four descriptors: the root keeps its
// own, and levels 1 to 8 give theirs up on the way down. On the way up each
// gets one back through ".." of the folder below, checked to be the folder it
// left; where ".." leads elsewhere (the folder below was moved out), from the
// root, name by name, each checked again. A level that is not found so is
// dropped with the levels below it, never replaced by what stands in its place.
TEST(FolderStack, ClimbsBackOnlyIntoTheFoldersItLeft) {
    constexpr int kDeepest = 11;
    constexpr std::size_t kLimit = 4;
    struct Case {
        const char* what;
        bool moveEighthOut;
        const char* thirdBecomes;  // "" (stays), "folder" or "link": the third moved aside and this put in its place
        std::vector<int> popped;
        std::size_t lost;
    };
    const std::vector<int> all = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    const Case cases[] = {
        {"nothing changes", false, "", all, 0},
        {"the eighth level moved out", true, "", all, 0},
        {"the eighth level moved out, the third replaced by a same-named folder",
         true,
         "folder",
         {11, 10, 9, 8, 2, 1, 0},
         5},
        {"the eighth level moved out, the third replaced by a link to where it went",
         true,
         "link",
         {11, 10, 9, 8, 2, 1, 0},
         5},
    };
    for (const Case& c : cases) {
        TempFolder tmp, elsewhere;
        ::close(tmp.makeDeepFolder("root", kDeepest, "l"));
        const auto levelPath = [&](int depth) {
            std::string path = tmp / "root";
            for (int i = 1; i <= depth; ++i) path += "/l";
            return path;
        };
        struct stat second {};
        ASSERT_EQ(::stat(levelPath(2).c_str(), &second), 0);
        const int before = openDescriptors();
        FolderStack<int> stack(kLimit);
        FolderReader root;
        ASSERT_TRUE(root.adopt(::open((tmp / "root").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
        stack.push(std::move(root), 0);
        for (int depth = 1; depth <= kDeepest; ++depth) {
            stack.makeRoom();
            FolderReader child;
            ASSERT_TRUE(child.adopt(::openat(stack.top().reader.fd(), "l", O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
            stack.push(std::move(child), depth);
            EXPECT_LE(openDescriptors() - before, static_cast<int>(kLimit));
        }
        // Levels 1 to 8 hold no descriptor.
        if (c.moveEighthOut) std::filesystem::rename(levelPath(8), elsewhere / "l");
        if (std::string(c.thirdBecomes) == "folder") {
            std::filesystem::rename(levelPath(3), elsewhere / "third");
            std::filesystem::create_directory(levelPath(3));
        } else if (std::string(c.thirdBecomes) == "link") {
            std::filesystem::rename(levelPath(3), elsewhere / "third");
            std::filesystem::create_directory_symlink(elsewhere / "third", levelPath(3));
        }

        std::vector<int> popped;
        std::size_t lost = 0;
        int lostError = 0;
        while (!stack.empty()) {
            FolderStack<int>::Popped done = stack.pop([](const FolderStack<int>::Level&) { return "l"; });
            popped.push_back(done.level.extra);
            EXPECT_LT(done.level.reader.fd(), 0) << c.what;
            lost += done.lost;
            if (done.lost > 0) lostError = done.lostError;
            if (!stack.empty()) {
                EXPECT_GE(stack.top().reader.fd(), 0) << c.what << ", below level " << done.level.extra;
            }
            if (!stack.empty() && done.lost > 0) {
                struct stat top {};
                ASSERT_EQ(::fstat(stack.top().reader.fd(), &top), 0);
                EXPECT_EQ(top.st_ino, second.st_ino) << c.what;
            }
            EXPECT_LE(openDescriptors() - before, static_cast<int>(kLimit) + 1) << c.what;
        }
        EXPECT_EQ(popped, c.popped) << c.what;
        EXPECT_EQ(lost, c.lost) << c.what;
        EXPECT_EQ(lostError, c.lost > 0 ? ENOENT : 0) << c.what;
        EXPECT_EQ(openDescriptors(), before) << c.what;
    }
}
