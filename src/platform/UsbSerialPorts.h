#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

// One serial port that sits on a USB device, as sysfs shows it.
struct UsbSerialPort {
    std::string hardwareId; // "USB\VID_xxxx&PID_xxxx", the digits as sysfs writes them
    std::string devicePath; // "/dev/<name>"
};

// Lists the serial ports on USB devices in the order of their names under <root>/sys/class/tty. root is ""
// for the real system; tests give a tree of their own. Nothing when the tty class or the device tree cannot
// be read.
// Any thread may call it.
std::optional<std::vector<UsbSerialPort>> ListUsbSerialPorts(const std::string& root);

} // namespace platform
