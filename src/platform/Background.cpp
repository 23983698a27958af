/*
 * Hands work to a BackgroundRunner and brings its delivery back through a MainQueue, which queues
 * lambdas on the receiver with Qt::QueuedConnection. Each queued job checks a shared open flag
 * when it runs. stop() clears that flag through detach() before waiting for the runner, so a
 * delivery still waiting in the event queue is dropped instead of run.
 */
#include "platform/Background.h"

#include <QMetaObject>
#include <exception>

#include "platform/Log.h"

namespace harrowfen::platform {

namespace {

// What a caught exception says: its what(), or that it is of another kind.
const char* reasonOf(const std::exception_ptr& caught) {
    try {
        std::rethrow_exception(caught);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "an exception that is no std::exception";
    }
}

}  // namespace

void MainQueue::post(std::function<void()> job) {
    try {
        // The lock spans both the check and the queuing, so detach() cannot clear the receiver in
        // between.
        std::lock_guard lock(m_mutex);
        if (!m_receiver) return;
        QMetaObject::invokeMethod(
            m_receiver,
            [open = m_open, job = std::move(job)] {
                if (*open) job();
            },
            Qt::QueuedConnection);
    } catch (const std::exception& error) {
        // Out of memory while queuing: the job is lost, the caller goes on.
        qCWarning(m_log) << "a result of background work could not be queued and is lost:" << error.what();
    } catch (...) {
        qCWarning(m_log) << "a result of background work could not be queued and is lost";
    }
}

void MainQueue::detach() {
    std::lock_guard lock(m_mutex);
    m_receiver = nullptr;
    *m_open = false;
}

BackgroundWork::BackgroundWork(QObject* receiver, std::shared_ptr<BackgroundRunner> runner, Category log)
    : m_runner(runner ? std::move(runner) : std::make_shared<ThreadRunner>()),
      m_queue(std::make_shared<MainQueue>(receiver, log)),
      m_log(log) {}

BackgroundWork::~BackgroundWork() { stop(); }

void BackgroundWork::run(std::function<void()> work, std::function<void()> deliver) {
    // deliver is captured by copy, not moved, so that it is still there to post when start()
    // throws.
    auto job = [queue = m_queue, log = m_log, work = std::move(work), deliver]() mutable {
        try {
            work();
        } catch (...) {
            // A failed job ends like a finished one: its delivery still runs.
            qCWarning(log) << "background work failed:" << reasonOf(std::current_exception());
        }
        // Posted after work, whether it returned or threw.
        queue->post(std::move(deliver));
    };
    try {
        m_runner->start(std::move(job));
    } catch (...) {
        qCWarning(m_log) << "background work could not be started:" << reasonOf(std::current_exception());
        m_queue->post(std::move(deliver));
    }
}

void BackgroundWork::stop() {
    // Detach comes first, so deliveries posted by work still running during the wait are dropped
    // too.
    m_queue->detach();
    m_runner->waitForAll();
}

}  // namespace harrowfen::platform
