#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// What the transfer steps need of the terminal's channel: find its port, open it, blocking reads with a
// time-out, queued writes, close. CUtiCtrl is the real one; tests script their own. Results are the codes
// of CUtiCtrl. Called by one thread at a time.
class LinkTransport {
public:
    virtual ~LinkTransport() = default;

    // 9 found (name set), 10 not found, 11 system too old.
    virtual int FindDevicePort(std::string& name) = 0;
    // 0, 1 port not opened, 32769 event not created, 32770 settings refused (the port stays open).
    virtual int Open(const std::string& name) = 0;
    // Waits up to timeoutMs for the next chunk: 0 delivered (count set), 4 signal without data or not open,
    // 5 nothing in time (at once when the line is gone). count is the buffer's capacity on entry.
    virtual int Read(int& count, std::uint8_t* buffer, int timeoutMs) = 0;
    // 0 queued, 3 port not open.
    virtual int WriteBytes(int count, const std::uint8_t* bytes) = 0;
    virtual int WriteText(std::string_view text) = 0;
    // 0, or 2 when closing met a failure.
    virtual int ClosePort() = 0;
    // True once the line is gone (the cable was pulled): nothing more can arrive until the port is reopened.
    virtual bool LineLost() const { return false; }
};
