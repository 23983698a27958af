#pragma once
// Where the store's background work runs: scans, cleans and the Trash
// measurement. An interface so that tests can run a job when they choose.

#include <QThreadPool>

#include <functional>

namespace harrowfen {

class BackgroundRunner {
public:
    virtual ~BackgroundRunner() = default;
    // Runs `job` away from the calling thread. The job must not throw (the
    // store wraps every job it starts). May throw when the job cannot be started.
    virtual void start(std::function<void()> job) = 0;
    // Blocks until every job started so far has returned.
    virtual void waitForAll() = 0;
};

// A thread pool of its own, large enough that a long scan never holds back a
// clean or a Trash measurement. The destructor waits for the jobs.
class ThreadRunner final : public BackgroundRunner {
public:
    ThreadRunner() { m_pool.setMaxThreadCount(maxThreads); }
    ~ThreadRunner() override { m_pool.waitForDone(); }
    void start(std::function<void()> job) override { m_pool.start(std::move(job)); }
    void waitForAll() override { m_pool.waitForDone(); }

    static constexpr int maxThreads = 8;

private:
    QThreadPool m_pool;
};

}  // namespace harrowfen
