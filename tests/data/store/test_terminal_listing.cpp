/*
 * Tests CountTerminalListing on entries added out of order. The shown entries run in memory-number
 * order up to the first entry with an empty reading, and that entry's number and the count of all
 * entries without a reading are reported as well.
 */
#include "support/TempDir.h"

#include "data/store/CDbPhoneCtrl.h"
#include "data/store/TerminalListing.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalListing, TheListEndsAtTheFirstEntryWithoutAReadingInNumberOrder) {
    TempDir dir;
    CDbPhoneCtrl store(dir.path());
    EXPECT_EQ(CountTerminalListing(store).total, 0u);
    for (const PhoneEntry& entry :
         {PhoneEntry{7, "g", "", "1", "", "", 1}, PhoneEntry{1, "a", "\xB1", "1", "", "", 1},
          PhoneEntry{3, "c", "\xB3", "1", "", "", 1}, PhoneEntry{2, "b", "", "1", "", "", 1}}) {
        ASSERT_EQ(store.AddEntry(entry), 0);
    }
    const TerminalListing listing = CountTerminalListing(store);
    EXPECT_EQ(listing.total, 4u);
    // Only entry 1 comes before entry 2, the first entry without a reading, so one entry is shown
    // and three are hidden.
    EXPECT_EQ(listing.shown, 1u);
    EXPECT_EQ(listing.Hidden(), 3u);
    EXPECT_EQ(listing.withoutReading, 2u);
    EXPECT_EQ(listing.firstWithoutReading, 2) << "by memory number, not by the order they were added";
}

} // namespace
