#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace platform {

// A serial device opened exclusively for the terminal's channel, with a wake-up descriptor so that the
// thread that polls it can be woken by other threads (a write request, a stop). Open, Close and the settings
// run on the owner's thread while no reader runs; Poll, Read and Write on the channel's reader thread; Wake
// on any thread while the port is open.
class SerialPort {
public:
    struct PollResult {
        bool readable = false;
        bool writable = false;
        bool hangup = false; // the line is gone (cable pulled, the other side of a pseudo-terminal closed)
        bool woken = false;
        bool failed = false;
    };

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens an existing device for reading and writing, not as the controlling terminal, and takes it for
    // this program alone (flock and TIOCEXCL). False when it does not exist or another program holds it;
    // LastOpenError then tells why.
    bool Open(const std::string& path);
    // The system's error (errno) of the last failed Open, 0 after one that succeeded; EBUSY when another
    // program holds the device.
    int LastOpenError() const { return lastOpenError_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Gives up the exclusivity and closes the device. False when closing failed; the port is closed anyway.
    bool Close();

    // Discards what waits in both directions.
    bool Purge();
    // Raw 8N1 at 115200 baud, receiver on, modem lines ignored for opening, RTS/CTS flow control.
    bool Configure115200();
    // 0 none, 1 RTS/CTS, 2 DTR/DSR (not offered by termios: no flow control), 3 XON/XOFF; above 3 unchanged.
    bool SetFlowControl(int mode);
    // Raises or drops DTR. A pseudo-terminal has no modem lines: that counts as success.
    bool SetDtr(bool on);

    // Waits up to ms (< 0 without limit) for input, for room to write when wantWrite, or for a Wake.
    PollResult Poll(bool wantWrite, int ms);
    // As read(2)/write(2) on the non-blocking device: bytes moved, 0 at end of file, -1 with errno.
    ssize_t Read(std::uint8_t* buffer, std::size_t capacity);
    ssize_t Write(const std::uint8_t* bytes, std::size_t count);
    void Wake();

private:
    int fd_ = -1;
    int wakeFd_ = -1;
    int lastOpenError_ = 0;
};

} // namespace platform
