#pragma once

#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

// Virtual time for steps run on one thread against a scripted channel: sleeps and time-outs pass at once
// and only move the clock on.
class MockClock : public platform::Clock {
public:
    std::int64_t NowMs() override { return now_.load(); }
    std::time_t WallTime() override { return wallStart_ + static_cast<std::time_t>((now_.load() - kStart) / 1000); }
    void Sleep(int ms) override { Advance(ms); }
    bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int ms,
                 const std::function<bool()>& ready) override {
        if (ready()) {
            return true;
        }
        if (ms < 0) { // only a real thread can end a wait without limit
            cv.wait(lock, ready);
            return true;
        }
        Advance(ms);
        return ready();
    }
    void Advance(std::int64_t ms) { now_ += ms > 0 ? ms : 0; }
    void SetWallStart(std::time_t t) { wallStart_ = t; }

private:
    static constexpr std::int64_t kStart = 1'000'000;
    std::atomic<std::int64_t> now_{kStart};
    std::time_t wallStart_ = 1'700'000'000;
};

// Real time running factor times faster: every pause and time-out of the link is that much shorter, while
// the line itself (the read interval of the port, the simulator) keeps its own pace.
class ScaledClock : public platform::Clock {
public:
    explicit ScaledClock(int factor) : factor_(factor), start_(std::chrono::steady_clock::now()) {}
    std::int64_t NowMs() override {
        auto real = std::chrono::steady_clock::now() - start_;
        return std::chrono::duration_cast<std::chrono::milliseconds>(real).count() * factor_;
    }
    std::time_t WallTime() override { return std::time(nullptr); }
    void Sleep(int ms) override { std::this_thread::sleep_for(Real(ms)); }
    bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int ms,
                 const std::function<bool()>& ready) override {
        if (ms < 0) {
            cv.wait(lock, ready);
            return true;
        }
        return cv.wait_for(lock, Real(ms), ready);
    }

private:
    std::chrono::microseconds Real(int ms) const { return std::chrono::microseconds(ms > 0 ? ms * 1000 / factor_ : 0); }
    int factor_;
    std::chrono::steady_clock::time_point start_;
};

// Makes clock the process's clock for the scope, then puts the previous one back.
class ScopedClock {
public:
    explicit ScopedClock(platform::Clock& clock) : previous_(&platform::Clock::Get()) { platform::Clock::Set(&clock); }
    ~ScopedClock() { platform::Clock::Set(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    platform::Clock* previous_;
};
