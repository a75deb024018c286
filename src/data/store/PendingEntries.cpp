/*
 * Tracks which memory numbers a merge has taken and queues the entries to add and the numbers to
 * delete until Flush hands both to the store in one call. The bitset starts as the store's used
 * numbers and Add only ever sets bits, so FirstFree can resume from a cursor that never moves
 * back.
 */
#include "data/store/PendingEntries.h"

#include "data/entry/FieldRules.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"

namespace {

// Memory number 1 maps to bit 0 and 1000 to bit 999; callers check the range first, since 0 would
// wrap to a huge index.
std::size_t Bit(int number) {
    return static_cast<std::size_t>(number - 1);
}

} // namespace

PendingEntries::PendingEntries(CDbPhoneCtrl& store) : store_(store), taken_(store.UsedNumbers()) {}

bool PendingEntries::IsUsed(int memoryNumber) const {
    return memoryNumber >= 1 && memoryNumber <= kMaxEntries && taken_.test(Bit(memoryNumber));
}

int PendingEntries::FirstFree() {
    while (firstFree_ <= kMaxEntries && taken_.test(Bit(firstFree_))) {
        ++firstFree_;
    }
    // Once the cursor has passed kMaxEntries, every later call returns 0 at once.
    return firstFree_ <= kMaxEntries ? firstFree_ : 0;
}

int PendingEntries::CheckFields(FieldList& fields) const {
    return CheckFieldList(fields, [this](int number) { return IsUsed(number); });
}

void PendingEntries::Add(PhoneEntry entry) {
    // An out-of-range number is still queued but marks no bit.
    if (entry.memoryNumber >= 1 && entry.memoryNumber <= kMaxEntries) {
        taken_.set(Bit(entry.memoryNumber));
    }
    waiting_.push_back(std::move(entry));
}

void PendingEntries::Delete(int memoryNumber) {
    doomed_.push_back(memoryNumber);
}

int PendingEntries::Flush() {
    if (waiting_.empty() && doomed_.empty()) {
        return StoreResult::Ok;
    }
    // On an engine error the batch is gone with the command that failed, and the store is as it was.
    std::vector<PhoneEntry> batch;
    // Swapping empties both queues before the store is called, so they are empty afterwards
    // whether it returns or throws.
    batch.swap(waiting_);
    std::vector<int> doomed;
    doomed.swap(doomed_);
    return store_.DeleteAndAddEntries(doomed, batch);
}
