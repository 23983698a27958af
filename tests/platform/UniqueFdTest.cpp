#include "platform/UniqueFd.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <utility>

using harrowfen::platform::UniqueFd;

namespace {

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

}  // namespace

TEST(UniqueFd, MovesHandOnTheDescriptorAndCloseItOnce) {
    const int first = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    const int second = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    {
        UniqueFd a(first);
        UniqueFd b(std::move(a));
        EXPECT_FALSE(a.valid());  // NOLINT(bugprone-use-after-move): the moved-from state is what is tested
        EXPECT_EQ(b.get(), first);

        UniqueFd c(second);
        c = std::move(b);  // closes `second`, takes `first`
        EXPECT_FALSE(isOpen(second));
        EXPECT_EQ(c.get(), first);
        EXPECT_TRUE(isOpen(first));

        const int kept = c.release();
        EXPECT_EQ(kept, first);
        EXPECT_FALSE(c.valid());
    }
    EXPECT_TRUE(isOpen(first));  // released: not closed by its owner
    ::close(first);
}
