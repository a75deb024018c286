#include "platform/UsbSerialPorts.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string ReadId(const fs::path& file) {
    std::ifstream in(file);
    std::string id;
    in >> id;
    return id;
}

bool Inside(const fs::path& dir, const fs::path& top) {
    auto d = dir.begin();
    for (auto t = top.begin(); t != top.end(); ++t, ++d) {
        if (d == dir.end() || *d != *t) {
            return false;
        }
    }
    return true;
}

// Walks up from the tty's device directory to the first directory holding both ids: the USB device itself.
// The walk stops there, since the hub above it has ids too, and never leaves sys/devices.
std::optional<std::string> HardwareIdOf(const fs::path& ttyDir, const fs::path& devicesTop) {
    std::error_code ec;
    fs::path dir = fs::canonical(ttyDir, ec);
    if (ec) {
        return std::nullopt;
    }
    while (Inside(dir, devicesTop) && dir != devicesTop) {
        if (fs::exists(dir / "idVendor", ec) && fs::exists(dir / "idProduct", ec)) {
            return "USB\\VID_" + ReadId(dir / "idVendor") + "&PID_" + ReadId(dir / "idProduct");
        }
        dir = dir.parent_path();
    }
    return std::nullopt;
}

} // namespace

std::optional<std::vector<UsbSerialPort>> ListUsbSerialPorts(const std::string& root) {
    std::error_code ec;
    fs::path top = root.empty() ? fs::path("/") : fs::path(root);
    fs::path devicesTop = fs::weakly_canonical(top / "sys/devices", ec);
    if (ec) {
        return std::nullopt; // without its top the walk up from a tty would not know where to stop
    }
    std::vector<std::string> names;
    for (fs::directory_iterator it(top / "sys/class/tty", ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    if (ec) {
        return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    std::vector<UsbSerialPort> ports;
    for (const auto& name : names) {
        if (auto id = HardwareIdOf(top / "sys/class/tty" / name, devicesTop)) {
            ports.push_back({*id, "/dev/" + name});
        }
    }
    return ports;
}

} // namespace platform
