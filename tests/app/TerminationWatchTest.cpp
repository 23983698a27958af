#include "platform/TerminationWatch.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "support/SpinUntil.h"

namespace harrowfen {
namespace {

TEST(TerminationWatch, SigtermQuitsThroughTheEventLoopInsteadOfEndingTheProcess) {
    int quits = 0;
    {
        platform::TerminationWatch watch([&] { ++quits; });
        ASSERT_TRUE(watch.installed());
        ASSERT_EQ(::raise(SIGTERM), 0);  // this process only
        ::raise(SIGTERM);
        EXPECT_EQ(quits, 0);  // not from the handler: from the loop
        testing::spinUntil([&] { return quits > 0; });
        EXPECT_GE(quits, 1);

        // A second watch while one holds the signal takes nothing over.
        platform::TerminationWatch second([] {});
        EXPECT_FALSE(second.installed());
    }
    // Gone: the former handling is back.
    struct sigaction current {};
    ::sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace
}  // namespace harrowfen
