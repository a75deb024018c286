#include "platform/StoreSlots.h"

#include "platform/WorkDirectory.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

int OpenLockFile(const std::string& path) {
    return open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

} // namespace

StoreSlots::Guard::Guard(const std::string& directory) {
    fd_ = OpenLockFile(directory + ".slots.lock");
    if (fd_ >= 0) {
        while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
}

StoreSlots::Guard::~Guard() {
    if (fd_ >= 0) {
        close(fd_); // closing the descriptor releases the lock
    }
}

StoreSlots::StoreSlots(const std::string& directory, const std::function<void(int slot, bool othersAlive)>& atAcquire)
    : directory_(WithTrailingSlash(directory)) {
    Guard g(directory_);
    for (int n = 0; n < kSlotCount; ++n) {
        int fd = OpenLockFile(SlotPath(n));
        if (fd < 0) {
            continue;
        }
        // flock belongs to the open file description, so a second store of this same process that opens
        // the slot file anew is refused like a store of another process.
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            slot_ = n;
            fd_ = fd;
            if (atAcquire) {
                atAcquire(slot_, OthersAlive());
            }
            return;
        }
        close(fd);
    }
}

StoreSlots::~StoreSlots() {
    ReleaseSlot();
}

void StoreSlots::Release(const std::function<void(bool othersAlive)>& beforeRelease) {
    if (slot_ < 0) {
        return;
    }
    Guard g(directory_);
    if (beforeRelease) {
        beforeRelease(OthersAlive());
    }
    ReleaseSlot();
}

bool StoreSlots::OthersAlive() const {
    for (int n = 0; n < kSlotCount; ++n) {
        if (n == slot_) {
            continue;
        }
        int fd = open(SlotPath(n).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) {
            continue; // never created, so never held
        }
        bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
        close(fd);
        if (held) {
            return true;
        }
    }
    return false;
}

void StoreSlots::ReleaseSlot() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
    slot_ = -1;
}

std::string StoreSlots::SlotPath(int n) const {
    return directory_ + ".slot" + std::to_string(n);
}

} // namespace platform
