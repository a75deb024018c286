#pragma once

#include "data/entry/PhoneEntry.h"

#include <bitset>
#include <vector>

class CDbPhoneCtrl;

// A line of outside text that a merge passed over, and why: a StoreResult code of CheckFields, or one of
// the merge's own codes (ClipboardText.h).
struct RefusedLine {
    int lineNumber; // from 1
    int code;

    bool operator==(const RefusedLine&) const = default;
};

// Entries on their way into a store during a merge (CSV import, paste): checked against the numbers of the
// store and of the entries already on their way, and added together in one transaction, since a merge adds
// up to a thousand entries in one command. Numbers are only ever taken while it lives: a merge that replaces
// an entry has it deleted from the store and adds the new one under the same number, both in the next Flush.
// The store must not change behind its back except through Store() between Flush() calls. User-interface
// thread (or the companion's).
class PendingEntries {
public:
    explicit PendingEntries(CDbPhoneCtrl& store);

    CDbPhoneCtrl& Store() { return store_; }
    bool IsUsed(int memoryNumber) const;
    // The smallest number neither in the store nor waiting; 0 when all 1000 are taken.
    int FirstFree();
    // CheckFields against the numbers taken here.
    int CheckFields(FieldList& fields) const;

    // The entry waits for the next Flush; its number counts as taken from now on.
    void Add(PhoneEntry entry);
    // The store's entry with the number is deleted by the next Flush, before the waiting entries are added.
    // The number stays taken.
    void Delete(int memoryNumber);
    // Deletes the entries marked for deletion and adds the waiting entries to the store in order, in one
    // transaction: an entry replaced by a merge is never lost on the way. The store's code: 0, or 1 or 2 when
    // it cannot be used (nothing is changed then). Engine errors arrive as exceptions.
    int Flush();

private:
    CDbPhoneCtrl& store_;
    std::bitset<kMaxEntries> taken_;
    int firstFree_ = 1; // nothing below it is free: numbers are only taken
    std::vector<PhoneEntry> waiting_;
    std::vector<int> doomed_; // numbers whose entries the next Flush deletes
};
