#pragma once

#include <string>

namespace platform {

// The operating-system classification that start-up and port discovery check: 8 or above may run the
// program, 7 or above may search for the terminal's port.
struct OsVersionInfo {
    enum class Family { Windows9x, NT, Other };
    Family family = Family::Other;
    int major = 0;
    int minor = 0;
    std::string servicePack;
};

// The class of a reported version, by the table of the Windows versions the program once ran on.
int GetOsVersionClass(const OsVersionInfo& info);

// The class of this system. Linux reports itself as a current NT-family system (6.2), class 10.
int GetOsVersionClass();

} // namespace platform
