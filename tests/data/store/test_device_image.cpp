/*
 * Tests the conversion between the store and the terminal's fixed memory image. WriteDeviceImage
 * packs entries in number order into records of kImageRecordSize bytes and leaves zeros after the
 * last record. LoadDeviceImage replaces every stored entry with the image's records, numbered from
 * 1. By default the list read ends at the first record without a reading, and ImageRecords::All
 * also reads later records that are not all zero. The tests write bytes through Record(k) to model
 * what the terminal sends; apart from removing control bytes, nothing loaded is checked or
 * repaired.
 */
#include "support/FileSizeLimit.h"
#include "support/ShiftJis.h"
#include "support/StoreState.h"
#include "support/TempDir.h"

#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"
#include "data/store/DeviceImage.h"
#include "data/store/SqliteDb.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

using Entries = std::vector<PhoneEntry>;

class DeviceImageTest : public ::testing::Test {
protected:
    TempDir dir;
    CDbPhoneCtrl store{dir.path()};
    DeviceImage image{};

    Entries Stored() {
        Entries entries;
        store.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                           [&](const PhoneEntry& e) { entries.push_back(e); });
        return entries;
    }

    // Points at record k, which lies inside the image only while k is below kImageRecordCount.
    std::uint8_t* Record(std::size_t k) { return image.data() + k * kImageRecordSize; }

    // True when every byte from the start of the given record to the end of the image is zero.
    bool AllZeroFrom(std::size_t record) {
        return std::all_of(image.begin() + static_cast<std::ptrdiff_t>(record * kImageRecordSize), image.end(),
                           [](std::uint8_t b) { return b == 0; });
    }

    // Writes no terminator; in a zeroed image a reading under 17 bytes is still followed by zero.
    void PutReading(std::size_t k, const std::string& reading) {
        std::memcpy(Record(k) + 4, reading.data(), reading.size());
    }
};

TEST_F(DeviceImageTest, RecordLayoutByteForByte) {
    const std::string name = ShiftJis("山田太郎花子次郎"); // eight full-width characters: exactly 16 bytes
    ASSERT_EQ(name.size(), 16u);
    // Group 9 is written one lower at byte 116; the second phone's 24 nines fill its field
    // exactly.
    store.AddEntry(PhoneEntry{42, name, "\xD4\xCF\xC0\xDE", "0312345678", std::string(24, '9'), "#*P", 9});
    ASSERT_EQ(store.WriteDeviceImage(image), StoreResult::Ok);

    // Layout: byte 0 is 1 for a written record, the reading sits at 4, the name at 21, and the
    // phones at 38, 63 and 88, each with room for a terminating zero. The group is stored at 116
    // minus one. Comparing the whole record also checks that every gap is zero.
    std::array<std::uint8_t, kImageRecordSize> expected{};
    expected[0] = 1;
    std::memcpy(&expected[4], "\xD4\xCF\xC0\xDE", 4);
    std::memcpy(&expected[21], name.data(), 16);
    std::memcpy(&expected[38], "0312345678", 10);
    std::memset(&expected[63], '9', 24);
    std::memcpy(&expected[88], "#*P", 3);
    expected[116] = 8;
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), Record(0)));
    EXPECT_TRUE(AllZeroFrom(1));
}

TEST_F(DeviceImageTest, EntriesArePackedInNumberOrderAndComeBackNumberedFromOne) {
    // Groups are n % 9 + 1: 12 gives 4, 3 gives 4 and 7 gives 8. Reloaded in number order, numbers
    // 3, 7 and 12 become 1, 2 and 3.
    for (int n : {12, 3, 7}) {
        store.AddEntry(PhoneEntry{n, "n" + std::to_string(n), "\xB1", "", "", "", n % 9 + 1});
    }
    ASSERT_EQ(store.WriteDeviceImage(image), StoreResult::Ok);
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(Record(k)[0], 1) << "record " << k;
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Record(0) + 21)), "n3");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Record(2) + 21)), "n12");
    EXPECT_TRUE(AllZeroFrom(3));

    LoadDeviceImage(image, store);
    EXPECT_EQ(Stored(), (Entries{PhoneEntry{1, "n3", "\xB1", "", "", "", 4}, PhoneEntry{2, "n7", "\xB1", "", "", "", 8},
                                 PhoneEntry{3, "n12", "\xB1", "", "", "", 4}}));
}

TEST_F(DeviceImageTest, AnEmptyStoreGivesAZeroImageAndAZeroImageEmptiesTheStore) {
    ASSERT_EQ(store.WriteDeviceImage(image), StoreResult::Ok);
    EXPECT_TRUE(AllZeroFrom(0));
    store.AddEntry(PhoneEntry{5, "x", "\xB1", "", "", "", 1});
    // Loading a zero image replaces the stored entry with nothing, so number 1 is free again.
    LoadDeviceImage(image, store);
    EXPECT_TRUE(Stored().empty());
    EXPECT_EQ(store.FirstFreeNumber(), 1);
}

TEST_F(DeviceImageTest, AnEntryWithoutAReadingEndsTheTerminalsList) {
    store.AddEntry(PhoneEntry{1, "one", "\xB1", "", "", "", 1});
    // Entry 2 is still written, with flag 1 and a zeroed reading, and entry 3 follows it at record
    // 2. Loading stops at record 1, so only entry 1 returns.
    store.AddEntry(PhoneEntry{2, "two", "", "", "", "", 1});
    store.AddEntry(PhoneEntry{3, "three", "\xB3", "", "", "", 1});
    ASSERT_EQ(store.WriteDeviceImage(image), StoreResult::Ok);
    EXPECT_EQ(Record(1)[0], 1);
    EXPECT_TRUE(std::all_of(Record(1) + 4, Record(1) + 21, [](std::uint8_t b) { return b == 0; }));
    EXPECT_EQ(Record(2)[0], 1);
    LoadDeviceImage(image, store);
    EXPECT_EQ(Stored(), (Entries{PhoneEntry{1, "one", "\xB1", "", "", "", 1}}));
}

// An upload answered いいえ (entries without a reading sent as they are) leaves records after the end of the
// terminal's list: they are counted, and read too when asked for, numbered on after the list, all-zero
// records passed over.
TEST_F(DeviceImageTest, RecordsAfterTheEndOfTheListAreCountedAndCanBeRead) {
    store.AddEntry(PhoneEntry{1, "one", "\xB1", "", "", "", 1});
    store.AddEntry(PhoneEntry{4, "four", "", "04", "", "", 2});
    store.AddEntry(PhoneEntry{6, "six", "\xB6", "", "", "", 3});
    store.AddEntry(PhoneEntry{9, "nine", "\xB9", "", "", "", 4});
    ASSERT_EQ(store.WriteDeviceImage(image), StoreResult::Ok);
    std::memcpy(Record(700) + 21, "far", 3); // a lone record much further on
    EXPECT_EQ(DeviceImageEntries(image).size(), 1u);
    // The list is record 0 alone, because record 1 has no reading. Records 1, 2, 3 and 700 follow
    // it, and the zero records between 3 and 700 are not counted.
    EXPECT_EQ(RecordsAfterList(image), 4u);
    // "far" has zero at byte 116, so it loads as group 1, numbered 5 after the four before it.
    EXPECT_EQ(DeviceImageEntries(image, ImageRecords::All),
              (Entries{PhoneEntry{1, "one", "\xB1", "", "", "", 1}, PhoneEntry{2, "four", "", "04", "", "", 2},
                       PhoneEntry{3, "six", "\xB6", "", "", "", 3}, PhoneEntry{4, "nine", "\xB9", "", "", "", 4},
                       PhoneEntry{5, "far", "", "", "", "", 1}}));
    LoadDeviceImage(image, store, ImageRecords::All);
    EXPECT_EQ(Stored().size(), 5u);
    LoadDeviceImage(image, store);
    EXPECT_EQ(Stored().size(), 1u) << "the list alone by default";

    DeviceImage whole{};
    EXPECT_EQ(RecordsAfterList(whole), 0u);
    for (std::size_t k = 0; k < kImageRecordCount; ++k) {
        std::memcpy(whole.data() + k * kImageRecordSize + 4, "\xB1", 1);
    }
    EXPECT_EQ(RecordsAfterList(whole), 0u) << "a list of all 1000 records has nothing after it";
}

TEST_F(DeviceImageTest, TheListEndsAtTheFirstRecordWithoutAReading) {
    for (std::size_t k = 0; k < 8; ++k) {
        PutReading(k, "\xB1");
    }
    // Record 5 loses its reading but keeps a name. The list stops there, giving records 0 to 4,
    // and records 6 and 7 are not read.
    std::memset(Record(5) + 4, 0, 17);
    std::memcpy(Record(5) + 21, "ghost", 5);
    LoadDeviceImage(image, store);
    EXPECT_EQ(Stored().size(), 5u);
}

TEST_F(DeviceImageTest, AFullImageGivesAThousandEntries) {
    for (std::size_t k = 0; k < kImageRecordCount; ++k) {
        PutReading(k, "\xB1\xB2");
    }
    LoadDeviceImage(image, store);
    Entries entries = Stored();
    ASSERT_EQ(entries.size(), 1000u);
    EXPECT_EQ(entries.front().memoryNumber, 1);
    EXPECT_EQ(entries.back().memoryNumber, 1000);
    // With all 1000 numbers in use, FirstFreeNumber gives 0.
    EXPECT_EQ(store.FirstFreeNumber(), 0);
}

// The disk is full when the downloaded entries go in: the store keeps exactly the entries it had, and a journal
// notes nothing.
TEST_F(DeviceImageTest, AFailedLoadKeepsTheOldEntries) {
    store.AddEntry(PhoneEntry{7, "seven", "\xB1", "", "", "", 1});
    store.AddEntry(PhoneEntry{3, "three", "\xB2", "", "", "", 2});
    const StoreState before = StoreState::Of(store);
    // Every record is filled with maximal texts so that the load must grow the database file.
    for (std::size_t k = 0; k < kImageRecordCount; ++k) {
        for (std::size_t offset : {4u, 21u}) {
            std::memset(Record(k) + offset, 0xB1, 16);
        }
        for (std::size_t offset : {38u, 63u, 88u}) {
            std::memset(Record(k) + offset, '9', 24);
        }
    }
    ASSERT_TRUE(store.BeginJournal());
    {
        // Limits writes to the database's current size, so the growing load throws sqlite::Error.
        ScopedFileSizeLimit full(std::filesystem::file_size(store.DatabasePath()));
        EXPECT_THROW(LoadDeviceImage(image, store), sqlite::Error);
    }
    // The journal and the state are unchanged, so the failed replacement left the old entries as
    // they were.
    EXPECT_TRUE(store.EndJournal().Empty());
    EXPECT_EQ(StoreState::Of(store), before);

    // Outside the limit, the same image loads in full.
    LoadDeviceImage(image, store);
    EXPECT_EQ(Stored().size(), 1000u);
}

// What the terminal sends goes into the store unchecked: overlong texts, any group, any byte 0.
// A control byte in a text from the terminal would end or split the line of a saved file: it goes, as it does
// from every other reader. A reading of control bytes alone still marks an entry.
TEST_F(DeviceImageTest, ControlBytesFromTheTerminalAreRemoved) {
    PutReading(0, "\xB1\t\xB2");
    std::memcpy(Record(0) + 21, "A\rB\nC", 5);
    std::memcpy(Record(0) + 38,
                "03\x7F"
                "12",
                5);
    // A reading of CR alone still marks record 1 as part of the list, though its stored reading is
    // empty.
    PutReading(1, "\r");
    std::memcpy(Record(1) + 21, "x", 1);
    LoadDeviceImage(image, store);
    EXPECT_EQ(Stored(),
              (Entries{PhoneEntry{1, "ABC", "\xB1\xB2", "0312", "", "", 1}, PhoneEntry{2, "x", "", "", "", "", 1}}));
}

TEST_F(DeviceImageTest, NothingElseFromTheTerminalIsCheckedOrRepaired) {
    // With no zero inside its field, each text is read up to the field's width.
    std::memset(Record(0) + 4, 'R', 17);  // the reading fills its terminating byte too
    std::memset(Record(0) + 21, 'N', 17); // so does the name
    std::memset(Record(0) + 38, 'p', 25); // letters in a phone number, and no end
    // 200 loads as group 201, since the stored byte is the group minus one.
    Record(0)[116] = 200;
    // A zero flag byte does not stop the record from loading.
    Record(0)[0] = 0;
    PutReading(1, "`");
    Record(1)[116] = 8;
    LoadDeviceImage(image, store);
    EXPECT_EQ(Stored(),
              (Entries{PhoneEntry{1, std::string(17, 'N'), std::string(17, 'R'), std::string(25, 'p'), "", "", 201},
                       PhoneEntry{2, "", "`", "", "", "", 9}}));
}

TEST_F(DeviceImageTest, UploadCutsTextsAtTheFieldWidthAndTakesTheGroupModulo256) {
    // Texts that no entry rule let through (a download put them there): cut even inside a character.
    const std::string name = "a" + ShiftJis("山田太郎花子次郎"); // 17 bytes: byte 16 is a lead byte
    // The name is cut to 16 bytes and ends on a lead byte; the reading is cut to 16 and the phone
    // to 24. Group 201 writes 200, group 0 wraps to 255 and group 257 to 0.
    store.AddEntry(PhoneEntry{1, name, std::string(17, 'R'), std::string(30, '1'), "", "", 201});
    store.AddEntry(PhoneEntry{2, "x", "\xB1", "", "", "", 0});
    store.AddEntry(PhoneEntry{3, "y", "\xB1", "", "", "", 257});
    ASSERT_EQ(store.WriteDeviceImage(image), StoreResult::Ok);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Record(0) + 21), 17), name.substr(0, 16) + '\0');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Record(0) + 4), 17), std::string(16, 'R') + '\0');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Record(0) + 38), 25), std::string(24, '1') + '\0');
    EXPECT_EQ(Record(0)[116], 200);
    EXPECT_EQ(Record(1)[116], 255);
    EXPECT_EQ(Record(2)[116], 0);
}

TEST_F(DeviceImageTest, AStoreWithoutADatabaseLeavesTheImageUntouched) {
    std::vector<std::unique_ptr<CDbPhoneCtrl>> others;
    for (int i = 0; i < 4; ++i) {
        // With the fixture's store and these four open on one directory, the next store gets no
        // database.
        others.push_back(std::make_unique<CDbPhoneCtrl>(dir.path()));
    }
    CDbPhoneCtrl sixth{dir.path()};
    ASSERT_FALSE(sixth.HasDatabase());
    EXPECT_EQ(sixth.WriteDeviceImage(image), StoreResult::NoDatabase);
    EXPECT_TRUE(AllZeroFrom(0));
}

} // namespace
