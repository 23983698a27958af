#pragma once
// Work run away from the main thread whose result comes back to it: the one
// way the store, the process monitor and the updater do this.
//
// A BackgroundWork belongs to a receiver object (a store) on its thread. Each
// run() starts its work on a BackgroundRunner and then queues its delivery on
// the receiver's thread: exactly once, also when the work throws or cannot be
// started (both logged in the owner's category). Everything queued through
// one BackgroundWork (the deliveries and what work posts to queue() on its
// way) runs one after the other in the order it was queued, so a delivery
// runs after all that its work posted before it. stop() (also the
// destructor) drops every delivery not yet run and waits for the work under
// way: nothing delivered reaches a receiver being destroyed.

#include <QLoggingCategory>
#include <QObject>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <mutex>

namespace harrowfen::platform {

// Where background jobs run. An interface so that tests can hold a job and
// run it when they choose.
class BackgroundRunner {
public:
    virtual ~BackgroundRunner() = default;
    // Runs `job` away from the calling thread. The job must not throw
    // (BackgroundWork wraps every job it starts). May throw when the job
    // cannot be started.
    virtual void start(std::function<void()> job) = 0;
    // Blocks until every job started so far has returned.
    virtual void waitForAll() = 0;
};

// A thread pool of its own with at most `maxThreads` threads. The destructor
// waits for the jobs.
class ThreadRunner final : public BackgroundRunner {
public:
    // Large enough that a long scan never holds back a clean or a Trash measurement.
    static constexpr int maxThreads = 8;

    explicit ThreadRunner(int threads = maxThreads) { m_pool.setMaxThreadCount(threads); }
    ~ThreadRunner() override { m_pool.waitForDone(); }
    void start(std::function<void()> job) override { m_pool.start(std::move(job)); }
    void waitForAll() override { m_pool.waitForDone(); }

private:
    QThreadPool m_pool;
};

// The way back to the receiver's thread: jobs queued from any thread run
// there, one after the other in the order they were posted. Background work
// holds the queue, never the receiver: once detached, nothing posted runs,
// also what was posted before and is still waiting.
class MainQueue {
public:
    using Category = const QLoggingCategory& (*)();

    explicit MainQueue(QObject* receiver, Category log) : m_receiver(receiver), m_log(log) {}

    // Any thread. Never throws; a job that cannot be queued is dropped (logged).
    void post(std::function<void()> job);
    // Receiver's thread: no job posted from now on runs.
    void detach();

private:
    std::mutex m_mutex;
    QObject* m_receiver;
    Category m_log;
    // Read and cleared on the receiver's thread only; shared with the queued jobs.
    std::shared_ptr<bool> m_open = std::make_shared<bool>(true);
};

class BackgroundWork {
public:
    using Category = MainQueue::Category;

    // `log` names the owner's logging category (e.g. logState).
    BackgroundWork(QObject* receiver, std::shared_ptr<BackgroundRunner> runner, Category log);
    ~BackgroundWork();
    BackgroundWork(const BackgroundWork&) = delete;
    BackgroundWork& operator=(const BackgroundWork&) = delete;

    // Receiver's thread. Runs `work` on the runner, then queues `deliver`.
    // `work` hands its result to `deliver` through what both capture (e.g. a
    // shared_ptr): when `work` throws, `deliver` sees what it left.
    void run(std::function<void()> work, std::function<void()> deliver);
    // For work under way: queues `job` on the receiver's thread (any thread).
    const std::shared_ptr<MainQueue>& queue() const { return m_queue; }
    // Receiver's thread: drops what is not yet delivered, then waits for the
    // work under way. Nothing is delivered afterwards.
    void stop();

private:
    std::shared_ptr<BackgroundRunner> m_runner;
    std::shared_ptr<MainQueue> m_queue;
    Category m_log;
};

}  // namespace harrowfen::platform
