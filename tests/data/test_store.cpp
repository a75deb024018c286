/*
 * Tests one store on a fresh directory. Texts come back byte for byte, numbers are limited to 1 to
 * 1000 and tracked by FirstFreeNumber and IsNumberUsed, deletes touch only the rows of the given
 * list index, and each entry falls in exactly one kana row index. Fill returns the number column
 * of a list filled by index, sort column and direction. The last tests cover field checks and a
 * database file that has been overwritten.
 */
#include "RecordingList.h"
#include "support/TempDir.h"

#include "data/CDbPhoneCtrl.h"
#include "data/FieldRules.h"
#include "data/KanaRows.h"
#include "data/StoreResult.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

// The name is derived from the number, so entry 3 is "name3"; the group ends up as column 6 of a
// filled row.
PhoneEntry Entry(int number, std::string reading = "", int group = 1) {
    return PhoneEntry{number, "name" + std::to_string(number), std::move(reading), "0312345678", "", "", group};
}

class StoreTest : public ::testing::Test {
protected:
    TempDir dir;
    CDbPhoneCtrl store{dir.path()};

    // Returns only the number column, which is enough to check which rows came back and in what
    // order.
    Strings Fill(int index, int column, bool ascending) {
        RecordingList list;
        EXPECT_EQ(store.FillList(&list, index, column, ascending), StoreResult::Ok);
        return list.Column(0);
    }
};

TEST_F(StoreTest, KeepsTextsAsTheirExactBytes) {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    // The name holds all 256 byte values, zero and high bytes included, and the phone has an
    // embedded zero. A round trip therefore passes only if lengths are kept rather than ending
    // each text at its first zero byte.
    PhoneEntry in{42, bytes, "\xB1\xB2", std::string("a\0b", 3), "\xFF\xFE", "#*P", 9};
    ASSERT_EQ(store.AddEntry(in), StoreResult::Ok);
    PhoneEntry out;
    ASSERT_EQ(store.GetEntry(42, out), StoreResult::Ok);
    EXPECT_EQ(out, in);
}

TEST_F(StoreTest, GetEntryOfAMissingNumberLeavesTheEntryAlone) {
    PhoneEntry e = Entry(7, "\xB1");
    ASSERT_EQ(store.AddEntry(Entry(3)), StoreResult::Ok);
    PhoneEntry copy = e;
    // Asking for an absent number still reports Ok, but nothing is written into the entry.
    EXPECT_EQ(store.GetEntry(8, copy), StoreResult::Ok);
    EXPECT_EQ(copy, e);
}

TEST_F(StoreTest, FirstFreeNumberFollowsAddsAndDeletes) {
    EXPECT_EQ(store.FirstFreeNumber(), 1);
    for (int n : {1, 2, 4}) {
        store.AddEntry(Entry(n));
    }
    EXPECT_EQ(store.FirstFreeNumber(), 3);
    EXPECT_TRUE(store.IsNumberUsed(4));
    EXPECT_FALSE(store.IsNumberUsed(3));
    EXPECT_FALSE(store.IsNumberUsed(0));
    EXPECT_FALSE(store.IsNumberUsed(1001));
    store.DeleteEntry(2);
    EXPECT_EQ(store.FirstFreeNumber(), 2);
    store.DeleteAllEntries();
    EXPECT_EQ(store.FirstFreeNumber(), 1);
    EXPECT_EQ(store.UsedNumbers().count(), 0u);
    EXPECT_TRUE(Fill(ListIndex::All, 0, true).empty());
    for (int n = 1; n <= 1000; ++n) {
        store.AddEntry(Entry(n));
    }
    // With all 1000 numbers in use, FirstFreeNumber returns 0.
    EXPECT_EQ(store.FirstFreeNumber(), 0);
}

TEST_F(StoreTest, RefusesNumbersOutsideTheRange) {
    EXPECT_EQ(store.AddEntry(Entry(0)), StoreResult::NumberOutOfRange);
    EXPECT_EQ(store.AddEntry(Entry(1001)), StoreResult::NumberOutOfRange);
    EXPECT_TRUE(Fill(ListIndex::All, 0, true).empty());
}

TEST_F(StoreTest, DeleteEntriesTouchesOnlyTheRowsOfItsIndex) {
    store.AddEntry(Entry(1, "\xB6"));  // か
    store.AddEntry(Entry(5, "\xBB"));  // さ
    store.AddEntry(Entry(6, "\xBC"));  // さ
    Strings texts = {"0001", "0005"};
    EXPECT_EQ(store.DeleteEntries(2, texts), StoreResult::Ok);
    EXPECT_EQ(texts, Strings{"0001"});
    EXPECT_EQ(Fill(ListIndex::All, 0, true), (Strings{"0001", "0006"}));
    EXPECT_FALSE(store.IsNumberUsed(5));

    // The unpadded "6" still deletes entry 6, while "0099", which has no row, is left in the
    // vector.
    Strings all = {"6", "0001", "0099"};
    EXPECT_EQ(store.DeleteEntries(ListIndex::All, all), StoreResult::Ok);
    EXPECT_EQ(all, Strings{"0099"});
    EXPECT_TRUE(Fill(ListIndex::All, 0, true).empty());
}

// With two rows of number 3, DeleteEntry removes the one added first, and GetEntry then finds the
// second.
TEST_F(StoreTest, DeleteEntryRemovesOnlyTheFirstRowOfANumber) {
    store.AddEntry(Entry(3, "\xB1"));
    store.AddEntry(Entry(3, "\xB2")); // callers normally prevent this; the store keeps both rows
    EXPECT_EQ(store.DeleteEntry(3), StoreResult::Ok);
    EXPECT_EQ(Fill(ListIndex::All, 0, true), Strings{"0003"});
    PhoneEntry e;
    store.GetEntry(3, e);
    EXPECT_EQ(e.reading, "\xB2");
}

// Adds one entry for each possible first byte of the reading, plus one with an empty reading,
// numbered 1 to 257. Filling each row index must return 257 rows in total, and each row's reading
// must map back to that index under KanaRowOfReading.
TEST_F(StoreTest, EveryEntryIsInExactlyOneRow) {
    int number = 1;
    for (int b = 0; b < 256; ++b) {
        store.AddEntry(Entry(number++, std::string(1, static_cast<char>(b)) + "x"));
    }
    store.AddEntry(Entry(number++, ""));
    std::size_t total = 0;
    for (int row = 0; row < ListIndex::RowCount; ++row) {
        RecordingList list;
        store.FillList(&list, row, 0, true);
        for (const auto& r : list.rows) {
            EXPECT_EQ(KanaRowOfReading(r[2]), row);
        }
        total += list.rows.size();
    }
    EXPECT_EQ(total, 257u);
    EXPECT_EQ(Fill(ListIndex::All, 0, true).size(), 257u);
}

TEST_F(StoreTest, FillsRowsInTheOrderOfTheSortColumn) {
    store.AddEntry(Entry(3, "\xB1\xB2\xB3", 10)); // ｱｲｳ
    store.AddEntry(Entry(1, "\xB1\xB2", 2));      // ｱｲ
    store.AddEntry(Entry(2, "\xA7", 9));          // ｧ: small kana after the large ones
    EXPECT_EQ(Fill(ListIndex::All, 0, false), (Strings{"0003", "0002", "0001"}));
    EXPECT_EQ(Fill(ListIndex::All, 6, true), (Strings{"0001", "0002", "0003"})); // 2 < 9 < 10 numerically
    // Column 2 is the reading. Within row 0, a reading that is a prefix of another sorts before
    // it, and descending order reverses the whole list.
    EXPECT_EQ(Fill(0, 2, true), (Strings{"0001", "0003", "0002"}));
    EXPECT_EQ(Fill(0, 2, false), (Strings{"0002", "0003", "0001"}));

    RecordingList list;
    store.FillList(&list, ListIndex::All, 0, true);
    // A filled row holds seven texts: the four-digit number, name, reading, phone, two empty
    // fields and the group as text.
    EXPECT_EQ(list.rows[0], (ListTarget::RowTexts{"0001", "name1", "\xB1\xB2", "0312345678", "", "", "2"}));
}

TEST_F(StoreTest, FillListWithoutAWindowTouchesNothing) {
    RecordingList list;
    // With hasWindow false, the store must return NoListWindow without filling anything; a null
    // list gives the same result.
    list.hasWindow = false;
    EXPECT_EQ(store.FillList(&list, ListIndex::All, 0, true), StoreResult::NoListWindow);
    EXPECT_EQ(list.fills, 0);
    EXPECT_EQ(store.FillList(nullptr, ListIndex::All, 0, true), StoreResult::NoListWindow);
}

TEST_F(StoreTest, CheckFieldsSeesTheNumbersInUse) {
    store.AddEntry(Entry(5));
    // CheckFields rewrites the fourth field, dropping its hyphen, before it reports the number as
    // already in use; a single field counts as too few.
    FieldList fields = {"0005", "", "", "0-123"};
    EXPECT_EQ(store.CheckFields(fields), StoreResult::NumberInUse);
    EXPECT_EQ(fields[3], "0123");
    FieldList only = {"0005"};
    EXPECT_EQ(store.CheckFields(only), StoreResult::TooFewFields);
}

// An eight-field line passes the check. EntryFromFields keeps only the number, leaving every text
// empty with group 1, and the eighth field has no effect.
TEST_F(StoreTest, EightFieldLineIsStoredWithEveryFieldEmpty) {
    FieldList fields = {"0003", "", "", "", "", "", "", "x"};
    ASSERT_EQ(store.CheckFields(fields), StoreResult::Ok);
    ASSERT_EQ(store.AddEntry(EntryFromFields(fields)), StoreResult::Ok);
    PhoneEntry e;
    store.GetEntry(3, e);
    EXPECT_EQ(e, (PhoneEntry{3, "", "", "", "", "", 1}));
}

TEST(StoreFailures, AnUnusableDatabaseFileGivesCode2AndLeavesTheListAlone) {
    TempDir dir;
    CDbPhoneCtrl store(dir.path());
    ASSERT_TRUE(store.HasDatabase());
    // The path still exists, but 4096 bytes of 'x' cannot be opened as a database; fills, adds and
    // deletes must fail without disturbing the list.
    WriteFileBytes(store.DatabasePath(), std::string(4096, 'x')); // not a database
    RecordingList list;
    list.rows.push_back({"0001", "old", "", "", "", "", "1"});
    EXPECT_EQ(store.FillList(&list, ListIndex::All, 0, true), StoreResult::TableCreateFailed);
    EXPECT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.fills, 0);
    EXPECT_EQ(store.AddEntry(Entry(1)), StoreResult::TableCreateFailed);
    EXPECT_FALSE(store.IsNumberUsed(1));
    store.DeleteAllEntries(); // does nothing, throws nothing
}

} // namespace
