#pragma once
// Background runners for tests: one that holds every job until the test runs
// it, and one that cannot start any.

#include <deque>
#include <functional>
#include <stdexcept>

#include "platform/Background.h"

namespace harrowfen::testing {

// Holds every job until the test runs it, on a thread of its own or inline.
class HeldRunner final : public platform::BackgroundRunner {
public:
    void start(std::function<void()> job) override { jobs.push_back(std::move(job)); }
    void waitForAll() override {}
    // Runs the oldest held job on the calling thread.
    void runNext() {
        auto job = std::move(jobs.front());
        jobs.pop_front();
        job();
    }
    std::deque<std::function<void()>> jobs;
};

// Starting a job fails, as when no thread can be made.
class FailingRunner final : public platform::BackgroundRunner {
public:
    void start(std::function<void()>) override { throw std::runtime_error("no thread"); }
    void waitForAll() override {}
};

}  // namespace harrowfen::testing
