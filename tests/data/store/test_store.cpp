/*
 * Checks the basic storage of CDbPhoneCtrl. Entries are keyed by memory numbers 1 to 1000, free
 * numbers are tracked, and FillList writes rows into a RecordingList, for ListIndex::All or one
 * kana row, sorted by a column and direction. Fill keeps only the first column of the recorded
 * rows, the four-digit memory numbers, so order and membership compare as string vectors. Further
 * tests cover deleting by listed number texts, CheckFields repairing and checking a line's fields,
 * and how operations fail when the database file holds no database.
 */
#include "RecordingList.h"
#include "support/TempDir.h"

#include "data/entry/FieldRules.h"
#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace {

using Strings = std::vector<std::string>;

PhoneEntry Entry(int number, std::string reading = "", int group = 1) {
    // The name follows the number, the phone is fixed, and the group defaults to 1.
    return PhoneEntry{number, "name" + std::to_string(number), std::move(reading), "0312345678", "", "", group};
}

class StoreTest : public ::testing::Test {
protected:
    TempDir dir;
    CDbPhoneCtrl store{dir.path()};

    // Expects FillList to succeed and returns column 0, the zero-padded memory numbers.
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
    // The explicit length keeps the NUL inside phone 1, and the name holds every byte value from 0
    // to 255.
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
    // A number with no entry still gives Ok and leaves the entry as it was passed in, so the
    // result alone does not reveal a miss.
    EXPECT_EQ(store.GetEntry(8, copy), StoreResult::Ok);
    EXPECT_EQ(copy, e);
}

TEST_F(StoreTest, FirstFreeNumberFollowsAddsAndDeletes) {
    EXPECT_EQ(store.FirstFreeNumber(), 1);
    // Numbers 1, 2 and 4 are used, so 3 is the smallest free one; after 2 is deleted, 2 is.
    for (int n : {1, 2, 4}) {
        store.AddEntry(Entry(n));
    }
    EXPECT_EQ(store.FirstFreeNumber(), 3);
    EXPECT_TRUE(store.IsNumberUsed(4));
    EXPECT_FALSE(store.IsNumberUsed(3));
    // Numbers outside 1 to 1000 are never reported as used.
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
    // With all 1000 numbers used, FirstFreeNumber gives 0.
    EXPECT_EQ(store.FirstFreeNumber(), 0);
}

TEST_F(StoreTest, RefusesNumbersOutsideTheRange) {
    EXPECT_EQ(store.AddEntry(Entry(0)), StoreResult::NumberOutOfRange);
    EXPECT_EQ(store.AddEntry(Entry(1001)), StoreResult::NumberOutOfRange);
    EXPECT_TRUE(Fill(ListIndex::All, 0, true).empty());
}

TEST_F(StoreTest, DeleteEntriesTouchesOnlyTheRowsOfItsIndex) {
    store.AddEntry(Entry(1, "\xB6")); // か
    store.AddEntry(Entry(5, "\xBB")); // さ
    store.AddEntry(Entry(6, "\xBC")); // さ
    Strings texts = {"0001", "0005"};
    // Index 2 holds entries 5 and 6. 0001 is in another row, so it is neither deleted nor removed
    // from texts; texts keeps only what was not deleted.
    EXPECT_EQ(store.DeleteEntries(2, texts), StoreResult::Ok);
    EXPECT_EQ(texts, Strings{"0001"});
    EXPECT_EQ(Fill(ListIndex::All, 0, true), (Strings{"0001", "0006"}));
    EXPECT_FALSE(store.IsNumberUsed(5));

    // Under ListIndex::All, the unpadded text 6 still deletes entry 6, and 0099 stays in texts
    // because no such entry exists.
    Strings all = {"6", "0001", "0099"};
    EXPECT_EQ(store.DeleteEntries(ListIndex::All, all), StoreResult::Ok);
    EXPECT_EQ(all, Strings{"0099"});
    EXPECT_TRUE(Fill(ListIndex::All, 0, true).empty());
}

TEST_F(StoreTest, DeleteEntryRemovesOnlyTheFirstRowOfANumber) {
    store.AddEntry(Entry(3, "\xB1"));
    store.AddEntry(Entry(3, "\xB2")); // callers normally prevent this; the store keeps both rows
    // The row added first, with the first reading, is removed; the other row with number 3
    // remains.
    EXPECT_EQ(store.DeleteEntry(3), StoreResult::Ok);
    EXPECT_EQ(Fill(ListIndex::All, 0, true), Strings{"0003"});
    PhoneEntry e;
    store.GetEntry(3, e);
    EXPECT_EQ(e.reading, "\xB2");
}

// Readings that begin with every byte value, and an empty one, read back from the store row by row: the kana
// rows divide the phonebook, and the number list holds it whole.
TEST_F(StoreTest, EveryEntryComesBackUnderExactlyOneKanaRowAndInTheNumberList) {
    // Pads to four digits, matching the number texts FillList writes.
    auto numberText = [](int n) {
        char text[16];
        std::snprintf(text, sizeof text, "%04d", n);
        return std::string(text);
    };
    for (int b = 0; b < 256; ++b) {
        // Entry b+1 has a reading whose first byte is b, for every byte from 0 to 255.
        ASSERT_EQ(store.AddEntry(Entry(b + 1, std::string(1, static_cast<char>(b)) + "\xB1")), StoreResult::Ok);
    }
    ASSERT_EQ(store.AddEntry(Entry(257, "")), StoreResult::Ok);

    std::map<std::string, std::vector<int>> rowsOf; // memory number -> the rows it came back under
    // Every kana row index from 0 to RowCount-1 is filled, and the rows each number came back
    // under are collected.
    for (int row = 0; row < ListIndex::RowCount; ++row) {
        for (const std::string& number : Fill(row, 0, true)) {
            rowsOf[number].push_back(row);
        }
    }
    const Strings all = Fill(ListIndex::All, 0, true);
    ASSERT_EQ(all.size(), 257u);
    for (int n = 1; n <= 257; ++n) {
        EXPECT_EQ(all[static_cast<std::size_t>(n - 1)], numberText(n));
        EXPECT_EQ(rowsOf[numberText(n)].size(), 1u) << "entry " << numberText(n) << " came back under the rows "
                                                    << testing::PrintToString(rowsOf[numberText(n)]);
    }
    EXPECT_EQ(rowsOf.size(), 257u) << "a row gave back an entry that is not in the phonebook";

    // Where some first bytes belong (the number is the byte + 1), and the empty reading.
    const std::pair<int, int> someRows[] = {{0xA7, 0}, {0xB1, 0}, {0xB6, 1}, {0xAF, 3},  {0xCF, 6},  {0xAC, 7},
                                            {0xA6, 9}, {0xDD, 9}, {'A', 10}, {0xB0, 10}, {0xDE, 10}, {0x81, 10}};
    for (const auto& [byte, row] : someRows) {
        EXPECT_EQ(rowsOf[numberText(byte + 1)], std::vector<int>{row}) << "first byte " << byte;
    }
    EXPECT_EQ(rowsOf[numberText(257)], std::vector<int>{ListIndex::OtherRow}) << "the empty reading";
}

TEST_F(StoreTest, FillsRowsInTheOrderOfTheSortColumn) {
    store.AddEntry(Entry(3, "\xB1\xB2\xB3", 10)); // ｱｲｳ
    store.AddEntry(Entry(1, "\xB1\xB2", 2));      // ｱｲ
    store.AddEntry(Entry(2, "\xA7", 9));          // ｧ: small kana after the large ones
    EXPECT_EQ(Fill(ListIndex::All, 0, false), (Strings{"0003", "0002", "0001"}));
    // Column 6 is the group, compared as a number, not as text.
    EXPECT_EQ(Fill(ListIndex::All, 6, true), (Strings{"0001", "0002", "0003"})); // 2 < 9 < 10 numerically
    // Column 2 is the reading, within row 0: a reading sorts before a longer one it begins, and
    // small kana sort after large ones.
    EXPECT_EQ(Fill(0, 2, true), (Strings{"0001", "0003", "0002"}));
    EXPECT_EQ(Fill(0, 2, false), (Strings{"0002", "0003", "0001"}));

    RecordingList list;
    store.FillList(&list, ListIndex::All, 0, true);
    // A row's texts are the number, name, reading, three phones and the group as text.
    EXPECT_EQ(list.rows[0], (ListTarget::RowTexts{"0001", "name1", "\xB1\xB2", "0312345678", "", "", "2"}));
}

TEST_F(StoreTest, FillListWithoutAWindowTouchesNothing) {
    RecordingList list;
    list.hasWindow = false;
    // A list without a window gets no fill at all, and a null list gives the same result.
    EXPECT_EQ(store.FillList(&list, ListIndex::All, 0, true), StoreResult::NoListWindow);
    EXPECT_EQ(list.fills, 0);
    EXPECT_EQ(store.FillList(nullptr, ListIndex::All, 0, true), StoreResult::NoListWindow);
}

TEST_F(StoreTest, CheckFieldsSeesTheNumbersInUse) {
    store.AddEntry(Entry(5));
    FieldList fields = {"0005", "", "", "0-123"};
    // The phone is repaired in place even though the check refuses the number as in use.
    EXPECT_EQ(store.CheckFields(fields), StoreResult::NumberInUse);
    EXPECT_EQ(fields[3], "0123");
    FieldList only = {"0005"};
    // A number alone is too few fields.
    EXPECT_EQ(store.CheckFields(only), StoreResult::TooFewFields);
}

TEST_F(StoreTest, EightFieldLineIsStoredWithEveryFieldEmpty) {
    // Eight fields pass the check, and the eighth is not stored; the empty group defaults to 1.
    FieldList fields = {"0003", "", "", "", "", "", "", "x"};
    ASSERT_EQ(store.CheckFields(fields), StoreResult::Ok);
    ASSERT_EQ(store.AddEntry(EntryFromFields(fields)), StoreResult::Ok);
    PhoneEntry e;
    store.GetEntry(3, e);
    EXPECT_EQ(e, (PhoneEntry{3, "", "", "", "", "", 1}));
}

TEST(StoreFailures, AnUnusableDatabaseFileFailsTheOperationsAndLeavesTheListAlone) {
    TempDir dir;
    CDbPhoneCtrl store(dir.path());
    ASSERT_TRUE(store.HasDatabase());
    // Overwrites the store's database file with bytes that are not a database, after HasDatabase
    // confirmed one was open.
    WriteFileBytes(store.DatabasePath(), std::string(4096, 'x')); // not a database
    RecordingList list;
    list.rows.push_back({"0001", "old", "", "", "", "", "1"});
    // The failure leaves the existing row and the fill count untouched.
    EXPECT_EQ(store.FillList(&list, ListIndex::All, 0, true), StoreResult::TableCreateFailed);
    EXPECT_EQ(list.rows.size(), 1u);
    EXPECT_EQ(list.fills, 0);
    EXPECT_EQ(store.AddEntry(Entry(1)), StoreResult::TableCreateFailed);
    EXPECT_FALSE(store.IsNumberUsed(1));
    // With no usable table there is nothing to clear.
    store.DeleteAllEntries(); // does nothing, throws nothing
}

} // namespace
