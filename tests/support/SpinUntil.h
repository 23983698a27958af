#pragma once
// Runs the event loop until `done` answers true or `limit` has passed,
// asking it every `poll`. Whether it is done at the end.

#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

namespace harrowfen::testing {

inline bool spinUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10),
                      std::chrono::milliseconds poll = std::chrono::milliseconds(10)) {
    QEventLoop loop;
    QTimer asking;
    QObject::connect(&asking, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    asking.start(poll);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
    return done();
}

}  // namespace harrowfen::testing
