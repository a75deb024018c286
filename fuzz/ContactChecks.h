#pragma once

// What the contact fuzzers check of every contact read: the entry proposed for it is one the terminal takes
// exactly as it is, and a contact is passed over only when it has neither a name nor a number.
#include "data/contacts/ContactEntry.h"
#include "data/entry/FieldRules.h"
#include "data/entry/ReadingGuess.h"
#include "data/entry/StoreResult.h"

#include <cstdlib>
#include <vector>

inline void CheckProposedEntries(const std::vector<Contact>& contacts) {
    // No dictionary: the guess reads kana, letters and digits only, as fast as the fuzzer needs.
    static ReadingGuess guess{std::vector<ReadingGuess::Dictionary>{}};
    for (const Contact& contact : contacts) {
        if (contact.phones.size() > kMaxPhonesPerContact) {
            std::abort(); // numbers beyond the ones kept must only be counted
        }
        ContactRow row = ProposeEntry(contact, guess);
        if (row.passedOver) {
            if (!row.entry.name.empty() || !row.entry.phone1.empty()) {
                std::abort(); // passed over with something to add
            }
            continue;
        }
        row.entry.memoryNumber = 1;
        const FieldList proposed = FieldsFromEntry(row.entry);
        FieldList checked = proposed;
        if (CheckFieldList(checked, nullptr) != StoreResult::Ok || checked != proposed) {
            std::abort(); // an entry that the store would refuse or repair
        }
    }
}
