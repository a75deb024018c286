/*
 * Checks how LoadCsv reads a comma or TAB phonebook text into a CDbPhoneCtrl. The result is a
 * StoreResult code, and the physical line of a refusal is written through the last argument. Most
 * tests load into the fixture's store and read the result back through Stored(), which lists every
 * entry in memory-number order so whole vectors can be compared. Cases that need an empty store
 * build their own CDbPhoneCtrl on the same directory, which starts with no entries. Other tests
 * cover heading-word layouts, whose faults throw CsvFormatError instead, the files under
 * PB_FIXTURE_DIR, and ReadPhonebookEntries, which must give what LoadCsv would store.
 */
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/store/CDbPhoneCtrl.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Entries = std::vector<PhoneEntry>;

class LoadCsvTest : public ::testing::Test {
protected:
    // dir must be declared before store: members are built in declaration order, and store is
    // built from dir.path().
    TempDir dir;
    CDbPhoneCtrl store{dir.path()};
    // Starts at -1 so a test can see that LoadCsv wrote it; a load that succeeds sets it to 0.
    int refusedLine = -1;

    // comma true reads comma-separated fields, false reads TAB-separated ones.
    int Load(const std::string& bytes, bool comma = true) { return store.LoadCsv(bytes, comma, &refusedLine); }

    // Lists ListIndex::All sorted ascending by memory number, so entries[k] is the entry with the
    // (k+1)th smallest number.
    Entries Stored() {
        Entries entries;
        store.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                           [&](const PhoneEntry& e) { entries.push_back(e); });
        return entries;
    }

    std::vector<int> Numbers() {
        std::vector<int> numbers;
        for (const PhoneEntry& e : Stored()) {
            numbers.push_back(e.memoryNumber);
        }
        return numbers;
    }
};

// The phones default to empty and the group to 1, the group a loaded line gets when it has none or
// an unusable one.
PhoneEntry Entry(int number, const std::string& name, const std::string& reading, std::string phone1 = "",
                 std::string phone2 = "", std::string phone3 = "", int group = 1) {
    return PhoneEntry{number, name, reading, std::move(phone1), std::move(phone2), std::move(phone3), group};
}

// Files that are refused, with the code and the physical line of the refusal.
TEST_F(LoadCsvTest, RefusedFiles) {
    // code is the expected StoreResult, and line is the 1-based physical line that LoadCsv must
    // report.
    struct Case {
        const char* what;
        std::string bytes;
        bool comma;
        int code;
        int line;
    };
    const Case cases[] = {
        {"a number given twice", "0005,a\r\n0005,b\r\n", true, StoreResult::NumberInUse, 2},
        {"a number and nothing else", "0001,a\r\n0005\r\n", true, StoreResult::TooFewFields, 2},
        {"an empty line in the middle", "0001,a\r\n\r\n0002,b\r\n", true, StoreResult::TooFewFields, 2},
        {"only separators", "0001,a\n,,,,,,\n", true, StoreResult::TooFewFields, 2},
        {"only TABs in a TAB file", "0001\ta\n\t\t\n", false, StoreResult::TooFewFields, 2},
        {"a letter in the number", "0001,a\n7a,b\n", true, StoreResult::NumberNotDigits, 2},
        {"a full-width digit", ShiftJis("７,a"), true, StoreResult::NumberHasDoubleByte, 1},
        {"number 0", "0,a", true, StoreResult::NumberOutOfRange, 1},
        {"number 1001", "1001,a", true, StoreResult::NumberOutOfRange, 1},
        {"a number beyond 32 bits", "99999999999,a", true, StoreResult::NumberOutOfRange, 1},
        {"a comma line read as TAB (.CSV)", "0001,a,b", false, StoreResult::NumberNotDigits, 1},
        {"a comma line with kanji read as TAB", ShiftJis("0001,山田"), false, StoreResult::NumberHasDoubleByte, 1},
        {"the TAB heading in a comma file", ShiftJis(";番号,名前"), true, StoreResult::NumberHasDoubleByte, 1},
        {"名前 in a TAB file is no heading", ShiftJis("名前\tﾖﾐ"), false, StoreResult::NumberHasDoubleByte, 1},
        {"a refusal in pass 2 after pass 1 loaded more", "0001,a\n,\n0003,c\n", true, StoreResult::TooFewFields, 2},
        {"a clash between a line and a foreign line", ShiftJis("0001,x\n名前\nA,ｱ,1,,,,\n"), true,
         StoreResult::NumberInUse, 3},
    };
    for (const Case& c : cases) {
        // A new store for each case, so entries from one case cannot clash with the next.
        CDbPhoneCtrl fresh{dir.path()};
        // Starts at 0 so a case that expects a refusal also shows that the line was written.
        int line = 0;
        EXPECT_EQ(fresh.LoadCsv(c.bytes, c.comma, &line), c.code) << c.what;
        EXPECT_EQ(line, c.line) << c.what;
    }
}

TEST_F(LoadCsvTest, LinesWithoutANumberGetTheSmallestFreeOnesInLineOrder) {
    // Numbered lines are placed first (3, then 1), and numberless lines then take the smallest
    // free numbers in file order: b gets 2 and d gets 4.
    ASSERT_EQ(Load("0003,c\r\n,b\r\n0001,a\r\n,d\r\n"), StoreResult::Ok);
    EXPECT_EQ(refusedLine, 0);
    Entries entries = Stored();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1], Entry(2, "b", ""));
    EXPECT_EQ(entries[3], Entry(4, "d", ""));
}

TEST_F(LoadCsvTest, FieldsAreRepairedAndGroupsDefaulted) {
    // Worked repairs: hyphens leave phones (03-1234-5678 becomes 0312345678), the backquote leaves
    // a reading, p is upper-cased to P, and group 12 falls back to 1. The group field x3 still
    // gives 3, a missing group gives 1, and a two-field line is enough. An eight-field line keeps
    // only the first seven, so entry 9 is empty with group 1.
    ASSERT_EQ(Load(ShiftJis("0005,山田花子,ﾔﾏﾀﾞ ﾊﾅｺ(ｼﾞﾀｸ),03-1234-5678,,,2\n") + "0006,x,a`b,p123*#,,,12\n" +
                   "0007,y,,,,,x3\n0008,z\n0009,,,,,,,extra\n"),
              StoreResult::Ok);
    EXPECT_EQ(Stored(), (Entries{Entry(5, ShiftJis("山田花子"), ShiftJis("ﾔﾏﾀﾞ ﾊﾅｺ(ｼﾞﾀｸ)"), "0312345678", "", "", 2),
                                 Entry(6, "x", "ab", "P123*#"), Entry(7, "y", "", "", "", "", 3), Entry(8, "z", ""),
                                 Entry(9, "", "")}));
}

// A spreadsheet or an editor writes the reading in full-width kana: it turns half-width instead of emptying.
TEST_F(LoadCsvTest, AFullWidthReadingTurnsHalfWidth) {
    // The full-width space becomes a half-width space, and the trailing full-width letter in the
    // second reading is dropped while its kana convert.
    ASSERT_EQ(Load(ShiftJis("0001,山田,ヤマダ　はなこ,,,,\n0002,佐藤,サトウＡ,,,,\n")), StoreResult::Ok);
    EXPECT_EQ(Stored(),
              (Entries{Entry(1, ShiftJis("山田"), ShiftJis("ﾔﾏﾀﾞ ﾊﾅｺ")), Entry(2, ShiftJis("佐藤"), ShiftJis("ｻﾄｳ"))}))
        << "full-width letters are still dropped";
}

TEST_F(LoadCsvTest, AnEmptyFileGivesAnEmptyPhonebook) {
    // No lines at all is not a refusal.
    EXPECT_EQ(Load(""), StoreResult::Ok);
    EXPECT_TRUE(Stored().empty());
}

TEST_F(LoadCsvTest, LinesNeedingANumberWhenAllAreUsedAreSkipped) {
    std::string file;
    for (int n = 1; n <= 1000; ++n) {
        file += std::to_string(n) + ",n\n";
    }
    file.insert(0, ",first without a number\n");
    file += ",last without a number\n";
    // Both numberless lines find all 1000 numbers taken and are skipped without a refusal.
    EXPECT_EQ(Load(file), StoreResult::Ok);
    // FirstFreeNumber gives 0 when no number in 1 to 1000 is free.
    EXPECT_EQ(store.FirstFreeNumber(), 0);
    PhoneEntry first;
    store.GetEntry(1, first);
    EXPECT_EQ(first.name, "n");
}

TEST_F(LoadCsvTest, NameFirstLayoutNumbersItsLinesFromOne) {
    // A first field holding the layout word selects the name-first layout, and the rest of the
    // heading line is ignored. Its data lines have seven columns and take numbers from 1 in line
    // order. The fourth and sixth columns (x and y below) are not stored.
    std::string file = ShiftJis("名前,何でも,よい\n");
    for (int n = 1; n <= 1000; ++n) {
        file += "name" + std::to_string(n) + ",\xB1,1,x,2,y,3\n";
    }
    ASSERT_EQ(Load(file), StoreResult::Ok);
    Entries entries = Stored();
    ASSERT_EQ(entries.size(), 1000u);
    EXPECT_EQ(entries[0], Entry(1, "name1", "\xB1", "1", "2", "3"));
    EXPECT_EQ(entries[999].memoryNumber, 1000);

    CDbPhoneCtrl tooMany{dir.path()};
    int line = 0;
    EXPECT_EQ(tooMany.LoadCsv(file + "one,\xB1,1,,,,\n", true, &line), StoreResult::NumberOutOfRange);
    EXPECT_EQ(line, 1002);
}

TEST_F(LoadCsvTest, LayoutWordsCountOnlyAsTheTrimmedFirstField) {
    // The first field has blanks on both sides and counts as the heading only after trimming. In
    // the data line that follows, the phone columns c, e and g hold no usable phone characters and
    // come back empty.
    ASSERT_EQ(Load(ShiftJis(" 名前ＮＳ \tx\n") + "a\tb\tc\td\te\tf\tg\n", false), StoreResult::Ok);
    EXPECT_EQ(Stored(), (Entries{Entry(1, "a", "b", "", "", "")}));

    // Once a foreign layout began, a line starting with a layout word is an entry like any other.
    CDbPhoneCtrl other{dir.path()};
    // The last line's first field is the layout word, yet it is read as data, giving entry 2 the
    // name b. This call passes no line pointer.
    ASSERT_EQ(other.LoadCsv(ShiftJis("グループ\n1,2,a,ｱ,,,\nグループ,2,b,ｲ,,,\n"), true), StoreResult::Ok);
    PhoneEntry second;
    other.GetEntry(2, second);
    EXPECT_EQ(second.name, "b");
}

// A six-column line in the name-first layout does not return a refusal code; it throws
// CsvFormatError carrying its line.
TEST_F(LoadCsvTest, AShortForeignLineFailsTheReadNotTheLine) {
    try {
        Load(ShiftJis("名前\na,b,c,d,e,f,g\na,b,c,d,e,f\n"));
        FAIL() << "a six-column line of the name-first layout was accepted";
    } catch (const CsvFormatError& error) {
        EXPECT_EQ(error.line(), 3);
    }
    EXPECT_TRUE(Stored().empty()) << "a file that is no phonebook left entries behind";
    EXPECT_EQ(store.FirstFreeNumber(), 1);
}

// The entries of the lines before a refused one stay, as the store got them; the caller throws them away.
TEST_F(LoadCsvTest, ARefusedLineKeepsTheEntriesBeforeIt) {
    // 0002 and 0001 are stored, the second 0002 is refused, and the numberless d after it is never
    // given a number.
    EXPECT_EQ(Load("0002,b\n0001,a\n0002,c\n,d\n"), StoreResult::NumberInUse);
    EXPECT_EQ(Numbers(), (std::vector<int>{1, 2}));
    EXPECT_TRUE(store.IsNumberUsed(2));
}

std::string Fixture(const std::string& name) {
    // Reads the raw bytes of a file in the directory named by PB_FIXTURE_DIR.
    return ReadFileBytes(std::string(PB_FIXTURE_DIR) + "/" + name);
}

TEST_F(LoadCsvTest, FixtureFiles) {
    struct Case {
        const char* file;
        bool comma;
        Entries entries;
    };
    const Case cases[] = {
        {"name_first.csv",
         true,
         {Entry(1, ShiftJis("山田太郎"), ShiftJis("ﾔﾏﾀﾞﾀﾛｳ"), "0312345678", "09011112222"),
          Entry(2, ShiftJis("佐藤 花子"), ShiftJis("ｻﾄｳﾊﾅｺ"), "0456667777"), // doubled quotes dropped in this layout
          Entry(3, ShiftJis("鈴木, 一郎"), ShiftJis("ｽｽﾞｷ"), "P111", "", "#222")}},
        {"group_first.csv",
         true,
         {Entry(1, ShiftJis("田中 \"次郎\""), ShiftJis("ﾀﾅｶ"), "0311112222"),
          Entry(2, ShiftJis("高橋"), ShiftJis("ﾀｶﾊｼ"), "", "0322223333", "0333334444")}},
        {"tab_heading.txt",
         false,
         {Entry(1, ShiftJis("渡辺, 三郎"), ShiftJis("ﾜﾀﾅﾍﾞ")),
          Entry(2, ShiftJis("伊藤"), ShiftJis("ｲﾄｳ"), "0312345678", "", "", 3)}},
        {"mixed_line_ends.csv",
         true,
         {Entry(1, ShiftJis("一"), ShiftJis("ｲﾁ")), Entry(2, ShiftJis("二"), ShiftJis("ﾆ")),
          Entry(3, ShiftJis("三"), ShiftJis("ｻﾝ")), Entry(4, ShiftJis("四"), ShiftJis("ﾖﾝ"), "", "", "", 4)}},
        {"cr_line_ends.csv", // a spreadsheet's "CSV (Macintosh)": every line ends in CR alone
         true,
         {Entry(1, ShiftJis("一"), ShiftJis("ｲﾁ")), Entry(2, ShiftJis("二"), ShiftJis("ﾆ")),
          Entry(3, ShiftJis("三"), ShiftJis("ｻﾝ")), Entry(4, ShiftJis("四, 四"), ShiftJis("ﾖﾝ"), "", "", "", 4)}},
    };
    for (const Case& c : cases) {
        CDbPhoneCtrl fresh{dir.path()};
        // -1 marks a line LoadCsv never wrote, and it is printed with a failed load.
        int line = -1;
        EXPECT_EQ(fresh.LoadCsv(Fixture(c.file), c.comma, &line), StoreResult::Ok) << c.file << " line " << line;
        Entries entries;
        fresh.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                           [&](const PhoneEntry& e) { entries.push_back(e); });
        EXPECT_EQ(entries, c.entries) << c.file;
    }
}

TEST_F(LoadCsvTest, AByteOrderMarkIsNotRecognised) {
    EXPECT_EQ(Load(Fixture("bom.csv")), StoreResult::NumberHasDoubleByte);
    EXPECT_EQ(refusedLine, 1);
}

TEST_F(LoadCsvTest, TheShortForeignLineFixtureFailsAtItsLine) {
    try {
        Load(Fixture("name_first_short.csv"));
        FAIL() << "accepted";
    } catch (const CsvFormatError& error) {
        EXPECT_EQ(error.line(), 3);
    }
}

// Without a store (a backup compared with a phonebook): the entries LoadCsv would store, and its refusal.
TEST_F(LoadCsvTest, ReadPhonebookEntriesReadsAsLoadCsvDoes) {
    const std::pair<std::string, bool> files[] = {
        {"0003,c,\xB3\r\n,b\r\n0001,a,\xB1,0312345678,,,4\r\n,d\r\n", true},
        {ShiftJis("0001,x\n名前\nA,ｱ,1,,,,\n"), true},
        {"0002\tb\n0002\tc\n", false},
    };
    for (const auto& [bytes, comma] : files) {
        // A new store for each file gives the entries and line that ReadPhonebookEntries must
        // reproduce.
        CDbPhoneCtrl fresh{dir.path()};
        int storedLine = 0;
        const int stored = fresh.LoadCsv(bytes, comma, &storedLine);
        Entries expected;
        fresh.ForEachEntry(ListIndex::All, SortColumn::MemoryNumber, true,
                           [&](const PhoneEntry& e) { expected.push_back(e); });
        // The entry already in read must be gone afterwards, because the comparison with the
        // store's entries would fail otherwise.
        Entries read = {Entry(9, "left", "over")};
        int readLine = -1;
        EXPECT_EQ(ReadPhonebookEntries(bytes, comma, read, &readLine), stored) << bytes;
        EXPECT_EQ(readLine, storedLine) << bytes;
        // Sorted by number so the comparison does not depend on the order in which
        // ReadPhonebookEntries returns entries.
        std::sort(read.begin(), read.end(),
                  [](const PhoneEntry& a, const PhoneEntry& b) { return a.memoryNumber < b.memoryNumber; });
        EXPECT_EQ(read, expected) << bytes;
    }
    Entries none;
    // A two-column name-first line throws here just as it does through LoadCsv; the line pointer
    // is left out.
    EXPECT_THROW(ReadPhonebookEntries(ShiftJis("名前\nA,ｱ\n"), true, none), CsvFormatError);
}

} // namespace
