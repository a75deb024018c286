#pragma once

#include "platform/WorkDirectory.h"

#include <string>

namespace platform {

// A lock under a name, one per user of the computer, held for the life of the object and released by the
// kernel when the process dies, so a crashed run never blocks the next start. It is a lock file (flock) in
// the user's private work directory (DefaultWorkDirectory, 0700): another user, on a second seat or in a
// switched session, has a lock of their own and can neither take this one nor reach it. Beside the lock file
// a local socket listens while the lock is held, so a second start of the same user can reach the holder and
// hand it its work. Used on the main thread.
class InstanceLock {
public:
    // The name the program runs under; tests pass their own.
    static constexpr const char* kProgramName = "Quillmoor_Utility";

    // The lock of that name in the directory (the user's work directory when empty).
    explicit InstanceLock(const std::string& name, const std::string& directory = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this object holds the lock; false when another holder has it or the directory cannot be used.
    bool Acquired() const { return lockFd_ >= 0; }
    // What kept the lock from being taken when it was not another holder: the directory (or the lock file in
    // it) could not be used. Ok when the lock is held or held by another.
    const DirectoryTrouble& FolderTrouble() const { return folderTrouble_; }
    // A new descriptor of the lock's listening socket (close-on-exec), for a local server to accept on; the
    // caller owns it. The lock stays held by this object. -1 when the lock is not held, the socket could not
    // be made (a path too long for a socket) or no descriptor is left.
    int DuplicateListener() const;
    // Where the holder of the lock of that name listens (in the user's work directory when directory is empty).
    static std::string SocketPath(const std::string& name, const std::string& directory = {});

private:
    DirectoryTrouble folderTrouble_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    std::string socketPath_;
};

// True when the process at the other end of a connected local socket runs as this process's user: only the
// same user's program may be handed work or hand it.
bool PeerIsThisUser(int connectedSocket);

} // namespace platform
