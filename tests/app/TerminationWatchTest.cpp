#include "platform/TerminationWatch.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QEventLoop>
#include <QTimer>

namespace harrowfen {
namespace {

// Runs the event loop until `done` or about 10 s have passed.
void spinUntil(const std::function<bool()>& done) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(5);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
}

TEST(TerminationWatch, SigtermQuitsThroughTheEventLoopInsteadOfEndingTheProcess) {
    int quits = 0;
    {
        platform::TerminationWatch watch([&] { ++quits; });
        ASSERT_TRUE(watch.installed());
        ASSERT_EQ(::raise(SIGTERM), 0);  // this process only
        ::raise(SIGTERM);
        EXPECT_EQ(quits, 0);  // not from the handler: from the loop
        spinUntil([&] { return quits > 0; });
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
