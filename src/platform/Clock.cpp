/*
 * Keeps the process's clock behind one atomic pointer, a static RealClock until Set replaces it,
 * and implements that real clock on std::chrono, std::time and std::condition_variable.
 */
#include "platform/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace platform {

namespace {

RealClock g_realClock;
// Release in Set and acquire in Get make a clock built before Set fully visible to any thread that
// then gets it.
std::atomic<Clock*> g_clock{&g_realClock};

} // namespace

Clock& Clock::Get() {
    return *g_clock.load(std::memory_order_acquire);
}

void Clock::Set(Clock* clock) {
    // nullptr restores the real clock, so Get never dereferences null.
    g_clock.store(clock ? clock : &g_realClock, std::memory_order_release);
}

std::int64_t RealClock::NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::time_t RealClock::WallTime() {
    return std::time(nullptr);
}

void RealClock::Sleep(int ms) {
    // Zero or negative returns at once, without yielding.
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

bool RealClock::WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, int ms,
                        const std::function<bool()>& ready) {
    if (ms < 0) {
        // wait returns only once ready() holds, so true here is exact.
        cv.wait(lock, ready);
        return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(ms), ready);
}

} // namespace platform
