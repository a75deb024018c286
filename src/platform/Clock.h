#pragma once

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <functional>
#include <mutex>

namespace platform {

// Time for every pause and time-out of the link: sleeps, timed waits on events and the local time of the
// upload stamp all go through the process's one clock, so tests can run a 60-second wake-up in moments.
// The real clock keeps every value exactly. Replace it only while no link thread runs; any thread may use it.
class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds of a steady clock (the origin means nothing).
    virtual std::int64_t NowMs() = 0;
    // Seconds since the epoch, for the local date and time.
    virtual std::time_t WallTime() = 0;
    virtual void Sleep(int ms) = 0;
    // Waits on cv (lock held) until ready() is true or ms have passed on this clock; ms < 0 waits without
    // limit. Returns ready().
    virtual bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int ms,
                         const std::function<bool()>& ready) = 0;

    static Clock& Get();
    // Makes clock the process's clock; nullptr puts the real one back.
    static void Set(Clock* clock);
};

// The system's steady clock and real sleeps.
class RealClock : public Clock {
public:
    std::int64_t NowMs() override;
    std::time_t WallTime() override;
    void Sleep(int ms) override;
    bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int ms,
                 const std::function<bool()>& ready) override;
};

} // namespace platform
