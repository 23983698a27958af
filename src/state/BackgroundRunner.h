#pragma once
// Where the store's background work runs: scans, cleans and the Trash
// measurement. An interface so that tests can run a job when they choose.

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace harrowfen {

class BackgroundRunner {
public:
    virtual ~BackgroundRunner() = default;
    // Runs `job` away from the calling thread. The job must not throw (the
    // store wraps every job it starts). Throws when the job cannot be started.
    virtual void start(std::function<void()> job) = 0;
    // Blocks until every job started so far has returned.
    virtual void waitForAll() = 0;
};

// One thread per job. Finished threads are joined at the next start; the
// destructor waits for the rest.
class ThreadRunner final : public BackgroundRunner {
public:
    ~ThreadRunner() override;
    void start(std::function<void()> job) override;
    void waitForAll() override;

private:
    struct Job {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void joinFinished();

    std::mutex m_mutex;
    std::list<Job> m_jobs;
};

}  // namespace harrowfen
