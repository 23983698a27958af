#pragma once
// A bounded pool of worker threads for one phase of a scan. One batch at a
// time: indices 0..count-1 are handed out in increasing order, the caller
// waits for a prefix of them. With one thread the pool starts none and does
// the work on the caller's thread, in order, when the caller waits for it:
// exactly the single-threaded run.

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace harrowfen {

class WorkerPool {
public:
    using Work = std::function<void(std::size_t index, std::size_t worker)>;

    // `threads` workers; 0 means one per online core.
    explicit WorkerPool(std::size_t threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // How many run work at once (1: the caller alone). Worker numbers passed
    // to the work are below this.
    std::size_t size() const { return m_threads.empty() ? 1 : m_threads.size(); }

    // Begins a batch of `count` indices; the previous batch must be finished.
    void start(std::size_t count, Work work);
    // Returns once every index below `end` is done. `poll`, when set, is
    // called on the caller's thread every few milliseconds while it waits.
    void waitThrough(std::size_t end, const std::function<void()>& poll = {});
    // Waits for the whole batch and ends it.
    void finish();

    // The number of online cores (at least 1).
    static std::size_t onlineCores();

private:
    void workerLoop(std::size_t worker);

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_workReady;
    std::condition_variable m_workDone;
    Work m_work;
    std::size_t m_count = 0;
    std::size_t m_next = 0;       // next index to hand out
    std::size_t m_doneBelow = 0;  // every index below is done
    std::vector<char> m_done;
    bool m_stopping = false;
};

}  // namespace harrowfen
