/*
 * Walks the store's entries once, in memory-number order, to fill a TerminalListing.
 */
#include "data/store/TerminalListing.h"

#include "data/entry/KanaRows.h"
#include "data/store/CDbPhoneCtrl.h"

TerminalListing CountTerminalListing(CDbPhoneCtrl& store) {
    TerminalListing listing;
    store.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true, [&listing](const PhoneEntry& entry) {
        ++listing.total;
        if (entry.reading.empty()) {
            ++listing.withoutReading;
            if (listing.firstWithoutReading == 0) {
                listing.firstWithoutReading = entry.memoryNumber;
            }
        }
        // Stops counting at the first entry without a reading, and that entry itself is excluded:
        // readings at 1 and 2 but none at 3 give shown 2.
        if (listing.firstWithoutReading == 0) {
            ++listing.shown;
        }
    });
    return listing;
}
