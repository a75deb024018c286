#pragma once

#include <string>

namespace platform {

// A machine-wide lock under a name, held for the life of the object and released by the kernel when the
// process dies, so a crashed run never blocks the next start. It is an abstract-namespace socket bound to
// the name: no file to leave behind, and one per machine for every user. Used on the main thread.
class InstanceLock {
public:
    // The name the program runs under; tests pass their own.
    static constexpr const char* kProgramName = "Global\\Quillmoor_Utility";

    explicit InstanceLock(const std::string& name);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this object holds the lock; false when another holder has it or no socket could be made.
    bool Acquired() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

} // namespace platform
