#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class Event;
}

// What the transfer steps need of the terminal's channel: find its port, open it, blocking reads with a
// time-out, queued writes, close. CUtiCtrl is the real one; tests script their own. Called by one thread at
// a time.
class LinkTransport {
public:
    // FindDevicePort
    static constexpr int kPortFound = 9;
    static constexpr int kPortNotFound = 10;
    static constexpr int kSystemTooOld = 11;
    // Open
    static constexpr int kPortNotOpened = 1;
    static constexpr int kSettingsRefused = 32770; // the port stays open

    virtual ~LinkTransport() = default;

    // kPortFound (name set; it may still be empty), kPortNotFound or kSystemTooOld.
    virtual int FindDevicePort(std::string& name) = 0;
    // 0, kPortNotOpened or kSettingsRefused.
    virtual int Open(const std::string& name) = 0;
    // Delivers what has arrived, as much as the buffer holds (count is its capacity on entry, the bytes
    // delivered on return): at once when anything is waiting, else as soon as something arrives within
    // timeoutMs (0: only what has arrived already). 0 delivered; 4 the channel is not open; 5 nothing in time
    // (at once when the line is gone or the stop signal is set). Bursts are not kept apart: the caller
    // assembles frames and lines.
    virtual int Read(int& count, std::uint8_t* buffer, int timeoutMs) = 0;
    // Forgets whatever has arrived and was not read yet: answers that came too late or twice must not pass
    // for the answer to the next command.
    virtual void DiscardInput() = 0;
    // 0 queued, 3 port not open.
    virtual int WriteBytes(int count, const std::uint8_t* bytes) = 0;
    virtual int WriteText(std::string_view text) = 0;
    // 0, or 2 when closing met a failure.
    virtual int ClosePort() = 0;
    // True once the line is gone (the cable was pulled): nothing more can arrive until the port is reopened.
    virtual bool LineLost() const { return false; }
    // The system's error (errno) of the last Open that failed with kPortNotOpened; 0 when unknown.
    virtual int LastOpenError() const { return 0; }
    // A manual-reset event that, once set, ends a waiting Read, and the pause before a second attempt to
    // open, at once (the link is stopping, or the user cancelled); nullptr for none. Set it before Open; the
    // event outlives the channel's use of it.
    virtual void SetStopSignal(platform::Event* stopping) = 0;
};
