#pragma once

#include "termsim/TermSimOptions.h"
#include "termsim/TerminalProtocol.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The simulated terminal on a line: a new pseudo-terminal whose slave the program opens (or a given serial
// device), served on a thread of its own. Start, Stop and the accessors run on the owner's thread.
class TermSim {
public:
    explicit TermSim(TermSimOptions options);
    ~TermSim();
    TermSim(const TermSim&) = delete;
    TermSim& operator=(const TermSim&) = delete;

    // Opens the line and starts serving; false with error set when that fails.
    bool Start(std::string& error);
    // Stops serving and closes the line.
    void Stop();
    // The device the program opens: the pseudo-terminal's slave, or the given device.
    const std::string& DevicePath() const { return devicePath_; }
    // True once the line was closed as a pulled cable (--vanish-after).
    bool Vanished() const { return vanished_.load(); }
    // A descriptor of the slave that the simulator keeps open, as the test of the port's exclusivity needs.
    int SlaveFd() const { return slaveFd_; }
    // The image as the terminal holds it now; call after Stop.
    const std::vector<std::uint8_t>& Image() const { return protocol_->Image(); }
    // What the terminal has received so far, and the program's breaches of the protocol (TerminalProtocol).
    // Any time; a frame still on its way is not in them yet.
    std::vector<std::string> Session() const;
    std::vector<std::string> Violations() const;

private:
    using Clock = std::chrono::steady_clock;

    void Serve();
    bool Send(const std::vector<std::uint8_t>& bytes);
    bool WaitWritable();
    void CloseLine();

    TermSimOptions options_;
    mutable std::mutex protocolLock_; // the serving thread feeds the protocol; the owner reads its record
    std::unique_ptr<TerminalProtocol> protocol_;
    std::string devicePath_;
    int lineFd_ = -1;  // the master, or the device
    int slaveFd_ = -1; // kept open so the master never sees a hang-up when the program closes its port
    int stopFd_ = -1;
    std::atomic<bool> vanished_{false};
    std::thread thread_;
    Clock::time_point receiveFreeAt_{}; // throttled: when the bytes received so far have crossed the line
};
