#include "platform/Event.h"

#include "platform/Clock.h"

#include <condition_variable>
#include <mutex>

namespace platform {

namespace {

// All events share one lock and one condition: a wait for the first of several events then needs no
// registration with each of them. The program has a handful of waiters at most, so waking them all on a
// Set costs nothing that matters.
std::mutex& HubMutex() {
    static std::mutex m;
    return m;
}

std::condition_variable& HubCondition() {
    static std::condition_variable cv;
    return cv;
}

} // namespace

Event::Event(Mode mode) : mode_(mode) {}

void Event::Set() {
    {
        std::lock_guard lock(HubMutex());
        set_ = true;
    }
    HubCondition().notify_all();
}

void Event::Reset() {
    std::lock_guard lock(HubMutex());
    set_ = false;
}

bool Event::TakeLocked() {
    if (!set_) {
        return false;
    }
    if (mode_ == Mode::Auto) {
        set_ = false;
    }
    return true;
}

bool Event::TryWait() {
    std::lock_guard lock(HubMutex());
    return TakeLocked();
}

bool Event::Wait(int ms) {
    return WaitAny({this}, ms) == 0;
}

int Event::WaitAny(std::initializer_list<Event*> events, int ms) {
    std::unique_lock lock(HubMutex());
    int found = -1;
    auto ready = [&] {
        int i = 0;
        for (Event* e : events) {
            if (e->TakeLocked()) {
                found = i;
                return true;
            }
            ++i;
        }
        return false;
    };
    Clock::Get().WaitFor(HubCondition(), lock, ms, ready);
    return found;
}

} // namespace platform
