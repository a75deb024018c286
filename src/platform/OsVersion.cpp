/*
 * Maps a reported Windows version to a numeric class by family, major and minor; the no-argument
 * form runs a fixed NT 6.2 record through the same table, giving 10.
 */
#include "platform/OsVersion.h"

namespace platform {

int GetOsVersionClass(const OsVersionInfo& info) {
    switch (info.family) {
    case OsVersionInfo::Family::Windows9x:
        if (info.minor >= 90) {
            return 4; // Windows Me
        }
        if (info.minor >= 10) {
            // A minor from 10 to 89 gives 3 when the service-pack text is non-empty, 2 when it is
            // empty.
            return info.servicePack.empty() ? 2 : 3; // Windows 98, second edition
        }
        return 1; // Windows 95
    case OsVersionInfo::Family::NT:
        if (info.major <= 2) {
            return 0;
        }
        if (info.major == 3) {
            return 5;
        }
        if (info.major == 4) {
            return 6;
        }
        if (info.major == 5) {
            return info.minor == 0 ? 7 : 8; // Windows 2000; XP and Server 2003
        }
        if (info.major == 6) {
            return 10;
        }
        // An NT major above 6 falls back to 8.
        return 8;
    case OsVersionInfo::Family::Other:
        break;
    }
    return 0;
}

int GetOsVersionClass() {
    OsVersionInfo self;
    self.family = OsVersionInfo::Family::NT;
    self.major = 6;
    self.minor = 2;
    return GetOsVersionClass(self);
}

} // namespace platform
