#pragma once

#include <initializer_list>

namespace platform {

// A Win32-style event: manual-reset (stays set until Reset) or auto-reset (a successful wait clears it, and
// setting it twice before anyone waits sets it once). Waits with a time-out go through the Clock.
// Any thread may set, reset and wait.
class Event {
public:
    enum class Mode { Auto, Manual };

    explicit Event(Mode mode);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    void Set();
    void Reset();
    // Tests without waiting; a set auto-reset event is cleared by the test.
    bool TryWait();
    // Waits up to ms (< 0: without limit). True when the event was set.
    bool Wait(int ms);
    // Waits up to ms for the first of the events, in the order given: its index, or -1 on time-out.
    static int WaitAny(std::initializer_list<Event*> events, int ms);

private:
    bool TakeLocked();

    const Mode mode_;
    bool set_ = false;
};

} // namespace platform
