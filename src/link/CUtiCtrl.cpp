#include "link/CUtiCtrl.h"

#include "platform/OsVersion.h"
#include "platform/UsbSerialPorts.h"

#include <algorithm>
#include <cstring>

namespace {

bool SameIdIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

} // namespace

CUtiCtrl::CUtiCtrl() : osClass_(platform::GetOsVersionClass()) {}

CUtiCtrl::~CUtiCtrl() {
    if (dataArrived_) {
        Close();
        dataArrived_.reset();
    }
}

int CUtiCtrl::FindDevicePort(std::string& name) {
    name.clear();
    if (osClass_ < 7) {
        return kSystemTooOld;
    }
    auto ports = platform::ListUsbSerialPorts(sysfsRoot_);
    if (!ports) {
        return kPortNotFound;
    }
    for (const auto& port : *ports) {
        if (SameIdIgnoringCase(port.hardwareId, kHardwareId)) {
            name = port.devicePath; // the first terminal found wins
            return kPortFound;
        }
    }
    return kPortNotFound;
}

int CUtiCtrl::Open(const std::string& name) {
    if (!dataArrived_) {
        dataArrived_ = std::make_unique<platform::Event>(platform::Event::Mode::Auto);
    }
    dataArrived_->Reset(); // a signal left from a channel whose close failed must not pass for new data
    platform::Event* arrived = dataArrived_.get();
    SetReceiveCallback([arrived] { arrived->Set(); });
    if (OpenPort(name) != 0) {
        dataArrived_.reset();
        return kPortNotOpened;
    }
    if (SetFlowControl(1) == 0 && SetTimeouts(20, 1, 0, 0, 0) == 0) {
        return 0;
    }
    return kSettingsRefused;
}

int CUtiCtrl::Read(int& count, std::uint8_t* buffer, int timeoutMs) {
    // After the line is gone nothing can arrive: what is still queued is delivered, then 5 at once, the code
    // of a terminal that does not answer (a pulled cable is not a wrong answer).
    if (!LineLost()) {
        int signalled = -1;
        if (dataArrived_) {
            signalled = stopSignal_ ? platform::Event::WaitAny({dataArrived_.get(), stopSignal_}, timeoutMs)
                                    : (dataArrived_->Wait(timeoutMs) ? 0 : -1);
        }
        if (signalled != 0) {
            count = 0;
            return 5;
        }
    }
    if (ReadQueued(count, buffer) == 0) {
        return 0;
    }
    return LineLost() ? 5 : 4;
}

int CUtiCtrl::WriteBytes(int count, const std::uint8_t* bytes) {
    return Write(count, bytes) != 0 ? 3 : 0;
}

int CUtiCtrl::WriteText(std::string_view text) {
    // The commands are short: at most 255 bytes go out, as from the 256-byte buffer they are copied into.
    std::size_t n = std::min<std::size_t>(text.size(), 255);
    return WriteBytes(static_cast<int>(n), reinterpret_cast<const std::uint8_t*>(text.data()));
}

int CUtiCtrl::ClosePort() {
    if (Close() != 0) {
        return 2;
    }
    dataArrived_.reset();
    return 0;
}
