/*
 * Runs each job on a thread of its own, kept with a flag the job sets when it returns. start first
 * joins the threads whose jobs have finished, so they do not pile up, and waitForAll, which the
 * destructor also calls, joins the rest.
 */
#include "state/BackgroundRunner.h"

#include <atomic>

namespace harrowfen {

ThreadRunner::~ThreadRunner() { waitForAll(); }

void ThreadRunner::start(std::function<void()> job) {
    joinFinished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([job = std::move(job), done] {
        job();
        done->store(true);
    });
    std::lock_guard lock(m_mutex);
    m_jobs.push_back({std::move(thread), std::move(done)});
}

void ThreadRunner::joinFinished() {
    std::list<Job> finished;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_jobs.begin(); it != m_jobs.end();) {
            auto next = std::next(it);
            if (it->done->load()) finished.splice(finished.end(), m_jobs, it);
            it = next;
        }
    }
    for (Job& job : finished) job.thread.join();
}

void ThreadRunner::waitForAll() {
    std::list<Job> all;
    {
        std::lock_guard lock(m_mutex);
        all.swap(m_jobs);
    }
    for (Job& job : all) job.thread.join();
}

}  // namespace harrowfen
