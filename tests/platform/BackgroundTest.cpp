/*
 * Checks BackgroundWork. run(work, done) hands the work to a BackgroundRunner and delivers done
 * exactly once on the receiver's thread, after every closure the work posted through queue(). A
 * throwing job or a runner that cannot start still delivers once and logs a warning with its
 * reason, and stop() discards deliveries still pending. HeldRunner lets a test run queued jobs by
 * hand, and FailingRunner refuses to start them.
 */
#include "platform/Background.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "support/HeldRunner.h"
#include "support/LogCapture.h"

namespace harrowfen::platform {
namespace {

using testing::FailingRunner;
using testing::HeldRunner;

// Runs events posted to this thread, which is where posted closures and done are delivered.
void drainEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST(BackgroundWork, DeliversOnceOnTheReceiversThreadAfterEverythingTheWorkPosted) {
    QObject receiver;
    BackgroundWork work(&receiver, std::make_shared<ThreadRunner>(1), logPlatform);
    std::vector<std::string> steps;
    QThread* deliveredOn = nullptr;
    work.run(
        [queue = work.queue(), &steps] {
            // The queue is captured by value so that the worker thread posts through the work's
            // own queue.
            for (const char* step : {"first", "second"}) queue->post([&steps, step] { steps.push_back(step); });
        },
        [&] {
            steps.push_back("end");
            deliveredOn = QThread::currentThread();
        });
    // Polls for up to 500 rounds with 2 ms sleeps, about a second, while the ThreadRunner works on
    // another thread.
    for (int i = 0; i < 500 && steps.size() < 3; ++i) {
        drainEvents();
        QThread::msleep(2);
    }
    drainEvents();
    EXPECT_EQ(steps, (std::vector<std::string>{"first", "second", "end"}));
    EXPECT_EQ(deliveredOn, receiver.thread());
}

// A job that throws or cannot start is a fault of the program: it is logged
// as a warning (shown without any logging rules) with its reason.
TEST(BackgroundWork, AFailureStillDeliversExactlyOnceAndIsLoggedAsAWarning) {
    struct Case {
        const char* name;
        std::function<void()> work;
        std::shared_ptr<BackgroundRunner> runner;
        const char* logged;
    };
    const Case cases[] = {
        {"std::exception", [] { throw std::runtime_error("disk gone"); }, std::make_shared<HeldRunner>(),
         "background work failed: disk gone"},
        {"another kind", [] { throw 42; }, std::make_shared<HeldRunner>(),
         "background work failed: an exception that is no std::exception"},
        {"not started", [] {}, std::make_shared<FailingRunner>(), "background work could not be started: no thread"},
    };
    for (const Case& c : cases) {
        const testing::LogCapture log;
        QObject receiver;
        BackgroundWork work(&receiver, c.runner, logPlatform);
        int delivered = 0;
        work.run(c.work, [&] { ++delivered; });
        // Only a HeldRunner keeps the job, and running it by hand shows the exception never
        // escapes. A FailingRunner never starts the job, yet done still arrives.
        if (auto* held = dynamic_cast<HeldRunner*>(c.runner.get())) {
            ASSERT_EQ(held->jobs.size(), 1u) << c.name;
            EXPECT_NO_THROW(held->runNext()) << c.name;
        }
        drainEvents();
        drainEvents();
        EXPECT_EQ(delivered, 1) << c.name;
        EXPECT_EQ(log.of("harrowfen.platform", QtWarningMsg), std::vector<QString>{QString::fromUtf8(c.logged)})
            << c.name;
    }
}

TEST(BackgroundWork, NothingIsDeliveredAfterStop) {
    QObject receiver;
    auto runner = std::make_shared<HeldRunner>();
    BackgroundWork work(&receiver, runner, logPlatform);
    int delivered = 0;
    work.run([] {}, [&] { ++delivered; });
    work.run([] {}, [&] { ++delivered; });
    runner->runNext();  // posted before the stop: dropped with it
    // stop() must discard the delivery already posted as well as any posted later.
    work.stop();
    runner->runNext();  // finishes after the stop: never posted
    drainEvents();
    EXPECT_EQ(delivered, 0);
}

}  // namespace
}  // namespace harrowfen::platform
