/*
 * Runs a batch of indexed work items across a fixed set of threads that share one mutex-guarded
 * state. start sets the work and the count. Workers take the next index in increasing order and
 * mark it done. waitThrough blocks until the completed prefix reaches the index the caller needs.
 * m_doneBelow tracks that prefix, so a caller can use results in order while later indices still
 * run.
 */
#include "disk/WorkerPool.h"

#include <unistd.h>

#include <chrono>

namespace harrowfen {

namespace {
// How often a waiting caller polls.
constexpr std::chrono::milliseconds kPollInterval{5};
}  // namespace

std::size_t WorkerPool::onlineCores() {
    const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    return cores > 0 ? static_cast<std::size_t>(cores) : 1;
}

WorkerPool::WorkerPool(std::size_t threads) {
    if (threads == 0) threads = onlineCores();
    // With one thread or fewer, no workers start, m_threads stays empty, and waitThrough runs the
    // work itself.
    if (threads <= 1) return;
    m_threads.reserve(threads);
    for (std::size_t i = 0; i < threads; ++i) m_threads.emplace_back([this, i] { workerLoop(i); });
}

WorkerPool::~WorkerPool() {
    // The running batch is waited out first, so workers are told to stop only once no index is
    // left.
    finish();
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_workReady.notify_all();
    for (std::thread& thread : m_threads) thread.join();
}

void WorkerPool::start(std::size_t count, Work work) {
    {
        std::lock_guard lock(m_mutex);
        m_work = std::move(work);
        m_count = count;
        m_next = 0;
        m_doneBelow = 0;
        m_done.assign(count, 0);
    }
    m_workReady.notify_all();
}

void WorkerPool::waitThrough(std::size_t end, const std::function<void()>& poll) {
    std::unique_lock lock(m_mutex);
    if (end > m_count) end = m_count;
    if (m_threads.empty()) {
        // The caller is the only worker: the work happens here, in order.
        while (m_next < end) {
            const std::size_t index = m_next++;
            lock.unlock();
            m_work(index, 0);
            lock.lock();
            m_done[index] = 1;
        }
        while (m_doneBelow < m_count && m_done[m_doneBelow]) ++m_doneBelow;
        return;
    }
    while (m_doneBelow < end) {
        if (poll) {
            // With a poll, each wait times out after 5 ms so poll still runs while no index
            // finishes.
            m_workDone.wait_for(lock, kPollInterval);
            lock.unlock();
            poll();
            lock.lock();
        } else {
            m_workDone.wait(lock);
        }
    }
}

void WorkerPool::finish() {
    waitThrough(m_count);
    std::lock_guard lock(m_mutex);
    m_work = nullptr;
    m_count = m_next = m_doneBelow = 0;
    m_done.clear();
}

void WorkerPool::workerLoop(std::size_t worker) {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_workReady.wait(lock, [this] { return m_stopping || m_next < m_count; });
        // Workers keep taking indices while m_stopping is set and work remains; they exit only
        // when both hold.
        if (m_next >= m_count) return;  // stopping, nothing left
        const std::size_t index = m_next++;
        const Work& work = m_work;
        lock.unlock();
        work(index, worker);
        lock.lock();
        m_done[index] = 1;
        // Only finishing the lowest outstanding index can advance the prefix. For example, with 0
        // and 2 done and 1 running, finishing 1 moves m_doneBelow to 3 and wakes the waiters.
        if (index == m_doneBelow) {
            while (m_doneBelow < m_count && m_done[m_doneBelow]) ++m_doneBelow;
            m_workDone.notify_all();
        }
    }
}

}  // namespace harrowfen
