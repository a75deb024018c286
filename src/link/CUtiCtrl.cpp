#include "link/CUtiCtrl.h"

#include "platform/Clock.h"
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
    const int capacity = count;
    count = 0;
    if (!dataArrived_) {
        return 5; // never opened: nothing can arrive
    }
    platform::Clock& clock = platform::Clock::Get();
    const std::int64_t deadline = clock.NowMs() + timeoutMs;
    for (;;) {
        // Whatever is queued is delivered at once, however many chunks it came in. The data-arrived event
        // may still be set for a chunk taken here already; the wait below then only goes round once more.
        // The loss is read before the queue: bytes queued before the line went are still delivered.
        const bool lost = LineLost();
        count = capacity;
        const int r = ReadQueued(count, buffer);
        if (r != 3) {
            return r == 0 ? 0 : 4;
        }
        count = 0;
        // After the line is gone nothing can arrive: 5 at once, the code of a terminal that does not answer
        // (a pulled cable is not a wrong answer).
        const std::int64_t left = deadline - clock.NowMs();
        if (lost || left <= 0) {
            return 5;
        }
        platform::Event* interrupt = InterruptSignal();
        const int signalled = interrupt
                                  ? platform::Event::WaitAny({dataArrived_.get(), interrupt}, static_cast<int>(left))
                                  : (dataArrived_->Wait(static_cast<int>(left)) ? 0 : -1);
        if (signalled != 0) {
            return 5;
        }
    }
}

void CUtiCtrl::DiscardInput() {
    std::uint8_t sink[1024];
    for (int count = sizeof sink; ReadQueued(count, sink) == 0; count = sizeof sink) {
    }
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
