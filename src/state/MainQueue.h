#pragma once
// The way back from background work to the store: jobs queued from any thread
// run on the receiver's thread, one after the other in the order they were
// posted. Background work holds the queue, never the store: once the store has
// detached it (in its destructor), posting does nothing, and a job posted
// before that is dropped by Qt together with the receiver.

#include <QObject>

#include <functional>
#include <mutex>

namespace harrowfen {

class MainQueue {
public:
    explicit MainQueue(QObject* receiver) : m_receiver(receiver) {}

    // Any thread. Never throws; a job that cannot be queued is dropped.
    void post(std::function<void()> job);
    // Receiver's thread: no job posted from now on runs.
    void detach();

private:
    std::mutex m_mutex;
    QObject* m_receiver;
};

}  // namespace harrowfen
