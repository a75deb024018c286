#pragma once

#include <functional>
#include <string>

namespace platform {

// One of the five slots that limit how many phonebook stores live at once. A slot is held by an exclusive
// flock on a slot file in the work directory; the kernel releases it when the process dies, so a killed
// run never keeps a slot. Construction and release run under a guard lock, so the answer to "is any other
// slot held?" cannot change while a store decides which temporary files to remove.
// Used on the thread that owns the store.
class StoreSlots {
public:
    static constexpr int kSlotCount = 5;

    // Takes the first free slot of the directory (which must exist), then runs atAcquire(slot, othersAlive)
    // under the guard lock when a slot was taken. slot() is -1 when all five are held or the slot files
    // cannot be opened.
    StoreSlots(const std::string& directory, const std::function<void(int slot, bool othersAlive)>& atAcquire);
    ~StoreSlots();
    StoreSlots(const StoreSlots&) = delete;
    StoreSlots& operator=(const StoreSlots&) = delete;

    int slot() const { return slot_; }

    // Gives the slot back after beforeRelease(othersAlive) ran under the guard lock. Safe to call twice.
    void Release(const std::function<void(bool othersAlive)>& beforeRelease);

private:
    class Guard {
    public:
        explicit Guard(const std::string& directory);
        ~Guard();
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        int fd_ = -1;
    };

    bool OthersAlive() const;
    void ReleaseSlot();
    std::string SlotPath(int n) const;

    std::string directory_;
    int slot_ = -1;
    int fd_ = -1;
};

} // namespace platform
