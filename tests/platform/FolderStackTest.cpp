#include "platform/FolderStack.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/DescriptorLimit.h"
#include "support/TempFolder.h"

using namespace harrowfen::platform;
using harrowfen::testing::openDescriptors;
using harrowfen::testing::TempFolder;

// Twelve nested folders with room for four descriptors: the eight shallowest
// give theirs up on the way down and get them back through ".." on the way
// up, unless the folder below was moved out of them meanwhile: then ".."
// leads elsewhere, and the stack ends there instead of reading on in a folder
// it never entered.
TEST(FolderStack, ClimbsBackThroughDotDotOnlyIntoTheFolderItLeft) {
    constexpr int kDeepest = 11;
    constexpr std::size_t kLimit = 4;
    for (const bool movedOut : {false, true}) {
        TempFolder tmp, elsewhere;
        ::close(tmp.makeDeepFolder("root", kDeepest, "l"));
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
        // Level 8 is open, its parent is not.
        std::string eighth = tmp / "root";
        for (int depth = 1; depth <= 8; ++depth) eighth += "/l";
        if (movedOut) std::filesystem::rename(eighth, elsewhere / "l");

        std::vector<int> popped;
        bool lost = false;
        while (!stack.empty()) {
            FolderStack<int>::Popped done = stack.pop();
            popped.push_back(done.level.extra);
            lost = done.parentLost;
            if (!stack.empty()) {
                EXPECT_GE(stack.top().reader.fd(), 0) << "below level " << done.level.extra;
            }
            EXPECT_LE(openDescriptors() - before, static_cast<int>(kLimit) + 1);
        }
        EXPECT_EQ(lost, movedOut);
        EXPECT_EQ(popped.size(), movedOut ? 4u : 12u);
        EXPECT_EQ(popped.back(), movedOut ? 8 : 0);
    }
}
