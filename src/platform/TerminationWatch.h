#pragma once
// SIGTERM (the session ending, a service manager stopping the program, `kill`)
// turned into an ordinary quit through the event loop: the signal handler only
// writes a byte into a socket pair, and a notifier on the owning thread reads
// it and calls `quit`. So everything the program does when the user quits
// (installing an update that waits for the quit, syncing settings) runs on a
// termination too, instead of the process ending where it stands.
//
// One watch at a time per process; the previous handling of SIGTERM is put
// back when it goes. Made and destroyed on the thread whose event loop quits.

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace harrowfen::platform {

class TerminationWatch : public QObject {
public:
    // `quit` runs on this thread once per burst of signals; empty:
    // QCoreApplication::quit(). When the socket pair or the handler cannot be
    // set up, SIGTERM keeps its former meaning and installed() is false.
    explicit TerminationWatch(std::function<void()> quit = {}, QObject* parent = nullptr);
    ~TerminationWatch() override;
    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

    // Whether SIGTERM now reaches `quit`.
    bool installed() const { return m_installed; }

private:
    void drain();

    std::function<void()> m_quit;
    int m_fds[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
};

}  // namespace harrowfen::platform
