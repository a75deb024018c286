#pragma once

#include "link/CWCommCtrl.h"
#include "link/LinkTransport.h"

#include <memory>
#include <string>

// The terminal's channel: finds the terminal's port by its USB hardware id, opens it with the settings the
// terminal needs (115200 8N1, RTS/CTS, 20 ms read interval) and offers the blocking read and the writes of
// the transfer protocol. FindDevicePort, Open and ClosePort run on the owner's thread while no transfer
// runs; Read and the writes on the one thread that drives the exchange.
class CUtiCtrl : public CWCommCtrl, public LinkTransport {
public:
    static constexpr const char* kHardwareId = "USB\\VID_075E&PID_0029";

    CUtiCtrl();
    ~CUtiCtrl() override;

    int FindDevicePort(std::string& name) override;
    int Open(const std::string& name) override;
    int Read(int& count, std::uint8_t* buffer, int timeoutMs) override;
    void DiscardInput() override;
    int WriteBytes(int count, const std::uint8_t* bytes) override;
    int WriteText(std::string_view text) override;
    int ClosePort() override;
    bool LineLost() const override { return CWCommCtrl::LineLost(); }
    int LastOpenError() const override { return CWCommCtrl::LastOpenError(); }
    void SetStopSignal(platform::Event* stopping) override { SetInterruptSignal(stopping); }

    // Where FindDevicePort looks for sysfs ("" the real root); tests give a tree of their own.
    void SetSysfsRoot(std::string root) { sysfsRoot_ = std::move(root); }
    // The operating-system class FindDevicePort checks; tests give an old one.
    void SetOsVersionClass(int osClass) { osClass_ = osClass; }

private:
    std::unique_ptr<platform::Event> dataArrived_; // from Open to ClosePort; set once per chunk queued
    std::string sysfsRoot_;
    int osClass_;
};
