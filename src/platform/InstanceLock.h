#pragma once

#include <string>

namespace platform {

// A machine-wide lock under a name, held for the life of the object and released by the kernel when the
// process dies, so a crashed run never blocks the next start. It is an abstract-namespace socket bound to
// the name: no file to leave behind, and one per machine for every user. The socket listens, so a second
// start can reach the holder (as a local socket of the same name) and hand it its work. Used on the main
// thread.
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
    // A new descriptor of the lock's listening socket (close-on-exec), for a local server to accept on; the
    // caller owns it. The lock stays held by this object. -1 when the lock is not held or no descriptor is
    // left.
    int DuplicateListener() const;

private:
    int fd_ = -1;
};

// True when the process at the other end of a connected local socket runs as this process's user: the lock
// is one per machine, but only the same user's program may be handed work or hand it.
bool PeerIsThisUser(int connectedSocket);

} // namespace platform
