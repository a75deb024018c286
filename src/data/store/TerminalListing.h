#pragma once

#include <cstddef>

class CDbPhoneCtrl;

// What the terminal will list of a phonebook once it is uploaded. The reading marks an entry in the
// terminal's image, so its list ends at the first entry, in memory-number order, without a reading: that
// entry and every one after it do not show there.
struct TerminalListing {
    std::size_t total = 0;          // entries of the phonebook
    std::size_t shown = 0;          // entries before the first one without a reading
    std::size_t withoutReading = 0; // entries without a reading
    int firstWithoutReading = 0;    // the memory number of the first of them; 0 when there is none

    std::size_t Hidden() const { return total - shown; }
};

// Counts the store's entries as the terminal will list them; all zero when the store cannot be read.
// The store's thread.
TerminalListing CountTerminalListing(CDbPhoneCtrl& store);
