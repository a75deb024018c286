#pragma once

#include "support/TestClocks.h"

#include <atomic>
#include <chrono>
#include <thread>

// Virtual time as MockClock's, except that while holding, a wait with a time-out does not run out by itself:
// it ends only when what it waits for comes, so a thread stays in a pause until another thread ends it.
// Sleeps still pass at once. A held wait that nothing ends within a minute of real time runs out after all
// and is counted, so a fault shows as a failed test instead of a hang.
class HoldingClock : public MockClock {
public:
    void Hold(bool on) { holding_ = on; }
    int WaitsRunOut() const { return runOut_.load(); }
    // True once a thread has entered its count-th held wait (counted from the start); false when none has
    // within a minute of real time.
    bool AwaitHeld(int count) const {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (held_.load() < count) {
            if (std::chrono::steady_clock::now() > giveUp) {
                return false;
            }
            std::this_thread::yield();
        }
        return true;
    }

    bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int ms,
                 const std::function<bool()>& ready) override {
        if (ms < 0 || !holding_) {
            return MockClock::WaitFor(cv, lock, ms, ready);
        }
        ++held_;
        if (cv.wait_for(lock, std::chrono::minutes(1), ready)) {
            return true;
        }
        ++runOut_;
        Advance(ms);
        return ready();
    }

private:
    std::atomic<bool> holding_{false};
    std::atomic<int> runOut_{0};
    std::atomic<int> held_{0};
};
