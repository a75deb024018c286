// The Qt-free half of the clipboard commands: the copied text, the reading of pasted text and its merge
// into a store.
#include "support/ShiftJis.h"
#include "support/TempDir.h"

#include "data/entry/KanaRows.h"
#include "data/entry/StoreResult.h"
#include "data/files/ClipboardText.h"
#include "data/store/CDbPhoneCtrl.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Gives an entry with only a number and a name: every text field empty and group 1, the same group
// an empty pasted group field becomes.
PhoneEntry Named(int number, const std::string& name) {
    return PhoneEntry{number, name, "", "", "", "", 1};
}

using ClipboardText::PastedLine;
using Lines = std::vector<PastedLine>;

// The first line is the marker followed by the list index and the order mode, where kKanaOrder
// gives 1 and kNumberOrder gives 0. A field with a comma or a quote is quoted, with its quotes
// doubled, and every line ends in CR LF. An empty row list still yields the marker line.
TEST(ClipboardText, CopyTextIsTheMarkerLineAndOneFileLinePerRow) {
    const std::string text =
        ClipboardText::CopyText(1, ClipboardText::kKanaOrder,
                                {{"0001", ShiftJis("佐藤, 花子"), ShiftJis("ｻﾄｳ"), "0311112222", "", "", "1"},
                                 {"0002", "say \"hi\"", "\xB6", "", "", "#1", "3"}});
    EXPECT_EQ(text, ShiftJis(",ZR PhoneBook,,1,1\r\n0001,\"佐藤, 花子\",ｻﾄｳ,0311112222,,,1\r\n") +
                        "0002,\"say \"\"hi\"\"\",\xB6,,,#1,3\r\n");
    EXPECT_EQ(ClipboardText::CopyText(11, ClipboardText::kNumberOrder, {}), ",ZR PhoneBook,,11,0\r\n");
}

// Only CR ends a line, and the byte after each CR is skipped. A NUL byte ends the whole text, so
// nothing from "c" on survives in the fifth case.
TEST(ClipboardText, LinesOfThisProgramsBytes) {
    struct Case {
        std::string bytes;
        Lines lines;
    };
    const Case cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}}, // an empty line is kept; a last line without CR too
        {"a\nb\r\n", {"a\nb"}},         // an LF alone belongs to the line
        {"a\rXb\r\n", {"a", "b"}},      // the byte after a CR is dropped whatever it is
        {std::string("a\r\nb\0c\r\n", 8), {"a", "b"}},
        {"", {}},
        {"\r\n", {""}},
        {"a\r", {"a"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClipboardText::LinesOfPhonebookBytes(c.bytes), c.lines) << testing::PrintToString(c.bytes);
    }
}

// CR, LF and CR LF each end a line, so "c\rd" gives two lines, and the blank line from "\n\n" is
// kept. The emoji has no code page 932 form, so its whole line becomes nullopt. A NUL ends the
// text in the second call.
TEST(ClipboardText, LinesOfAnotherProgramsText) {
    // Any line end; each line on its own into code page 932, a line it cannot hold marked as such.
    const Lines lines = ClipboardText::LinesOfPlainText("a\nb\r\nc\rd\n\n佐藤～\n\xF0\x9F\x98\x80,x\ne");
    const Lines expected = {"a", "b", "c", "d", "", ShiftJis("佐藤～"), std::nullopt, "e"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(ClipboardText::LinesOfPlainText(std::string("a\0b", 3)), Lines{"a"});
}

// Each test gets a new store in its own temporary directory. Paste takes the same path as this
// program's own clipboard bytes, and Names reads back every entry as a number-to-name map.
class PasteTest : public ::testing::Test {
protected:
    TempDir dir;
    CDbPhoneCtrl store{dir.path()};

    ClipboardText::PasteResult Paste(const std::string& text) {
        return ClipboardText::PasteIntoStore(store, ClipboardText::LinesOfPhonebookBytes(text));
    }
    std::map<int, std::string> Names() {
        std::map<int, std::string> names;
        store.ForEachEntry(ListIndex::All, 0, true, [&](const PhoneEntry& e) { names[e.memoryNumber] = e.name; });
        return names;
    }
};

// Every header is followed by the same valid entry line, so acceptance depends on the first line
// alone.
TEST_F(PasteTest, OnlyTextWithThisProgramsFirstLineIsAccepted) {
    struct Case {
        const char* header;
        bool accepted;
        int listIndex;
        int mode;
    };
    const Case cases[] = {
        {",ZR PhoneBook,,1,1", true, 1, 1},
        {",ZR PhoneBook,,11,0", true, 11, 0},
        {" , ZR PhoneBook ,, 2 , 0 ", true, 2, 0}, // fields are trimmed
        {",ZR PhoneBook,,-1,1", true, 1, 1},       // the phone-number repair takes the sign away
        {",ZR PhoneBook,,12,1", false, 0, 0},
        {",ZR PhoneBook,,11,2", false, 0, 0},
        {",ZR PhoneBook,,,1", false, 0, 0},
        {",ZR PhoneBook,,1,", false, 0, 0},
        {",ZR PhoneBook,x,1,1", false, 0, 0},
        {",ZR Phonebook,,1,1", false, 0, 0},
        {",ZR PhoneBook,,1,1,", false, 0, 0},
        {",ZR PhoneBook,,1", false, 0, 0},
        {"0,ZR PhoneBook,,1,1", false, 0, 0}, // CheckFields refuses the number 0
        {"hello", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        const auto result = Paste(std::string(c.header) + "\r\n0001,a,,,,,1\r\n");
        EXPECT_EQ(result.accepted, c.accepted) << c.header;
        if (c.accepted) {
            EXPECT_EQ(result.sourceListIndex, c.listIndex) << c.header;
            EXPECT_EQ(result.sourceMode, c.mode) << c.header;
        }
        // Removes what an accepted header pasted, so that number 1 is free again for the next
        // case.
        store.DeleteAllEntries();
    }
    // No lines at all, and a first line that code page 932 could not hold (nullopt), are refused
    // like a wrong header.
    EXPECT_FALSE(ClipboardText::PasteIntoStore(store, {}).accepted) << "no line at all";
    EXPECT_FALSE(ClipboardText::PasteIntoStore(store, {std::nullopt}).accepted);
    // Every case was either refused or cleared, so any remaining entry would mean a refused paste
    // wrote to the store.
    EXPECT_TRUE(Names().empty());
}

// Trace: number 2 already holds "listed". "5" and "0007" are free and kept as written. x (0002,
// taken), z (0005, just taken by y) and v (no number) then take the smallest free numbers in line
// order: 1, 3 and 4. z's empty group does not refuse it.
TEST_F(PasteTest, FreeNumbersAreKeptAndTakenOrMissingOnesMoveToTheSmallestFree) {
    ASSERT_EQ(store.AddEntry(Named(2, "listed")), 0);
    const auto result = Paste(",ZR PhoneBook,,11,0\r\n0002,x,,,,,1\r\n5,y,,,,,1\r\n0005,z,,,,,\r\n0007,w,,,,,1\r\n"
                              ",v,,,,,1\r\n");
    EXPECT_EQ(Names(), (std::map<int, std::string>{{1, "x"}, {2, "listed"}, {3, "z"}, {4, "v"}, {5, "y"}, {7, "w"}}));
    // Kept numbers come first, in their written form; moved ones follow as four digits.
    EXPECT_EQ(result.pastedNumbers, (std::vector<std::string>{"5", "0007", "0001", "0003", "0004"}))
        << "the numbers as their lines wrote them, then the moved ones";
    EXPECT_FALSE(result.limitReached);
}

// 1001 unnumbered lines meet a store that holds 1000. Numbers 1 to 1000 fill in order, so n999
// lands on 1000, and the 1001st line meets the limit.
TEST_F(PasteTest, MoreEntriesWithoutANumberThanThePhonebookHoldsMeetTheLimit) {
    std::string text = ",ZR PhoneBook,,11,0\r\n";
    for (int i = 0; i < 1001; ++i) {
        text += ",n" + std::to_string(i) + ",,,,,1\r\n";
    }
    const auto result = Paste(text);
    EXPECT_TRUE(result.limitReached);
    EXPECT_EQ(result.pastedNumbers.size(), 1000u);
    EXPECT_EQ(Names().at(1000), "n999");
}

TEST_F(PasteTest, LinesThatCannotBeStoredArePassedOver) {
    const Lines lines = {",ZR PhoneBook,,11,0", "0001,a,,,,", "0002,b,,,,,1",
                         std::nullopt,          "0,c,,,,,1",  "0004,d,,,,,1,extra"};
    const auto result = ClipboardText::PasteIntoStore(store, lines);
    EXPECT_EQ(Names(), (std::map<int, std::string>{{2, "b"}, {4, "d"}}));
    const std::vector<RefusedLine> refused = {{2, ClipboardText::kFewerThanSevenFields},
                                              {4, ClipboardText::kNotShiftJis},
                                              {5, StoreResult::NumberOutOfRange}};
    EXPECT_EQ(result.refused, refused);
}

// 999 stored entries leave only 1000 free. "0001" is taken, so "a" moves to 1000. "0002" then
// finds no free number and ends the adding, so "c" is never tried and the old entry 1 stays.
TEST_F(PasteTest, AtTheLimitTheFirstEntryWithoutAFreeNumberEndsTheAdding) {
    std::vector<PhoneEntry> entries;
    for (int n = 1; n <= 999; ++n) {
        entries.push_back(Named(n, "old"));
    }
    ASSERT_EQ(store.AddEntries(entries), 0);
    const auto result = Paste(",ZR PhoneBook,,11,0\r\n0001,a,,,,,1\r\n0002,b,,,,,1\r\n0003,c,,,,,1\r\n");
    EXPECT_TRUE(result.limitReached);
    EXPECT_EQ(result.pastedNumbers, std::vector<std::string>{"1000"});
    EXPECT_EQ(Names().at(1000), "a");
    EXPECT_EQ(Names().at(1), "old");
}

// Rows edited in a spreadsheet come back with their readings in full-width kana, as bytes or as text.
TEST_F(PasteTest, AFullWidthReadingTurnsHalfWidth) {
    const std::string header = ",ZR PhoneBook,,11,0\r\n";
    // Full-width katakana in Shift-JIS bytes become half-width; the voiced mark of ダ becomes its
    // own byte ﾞ.
    Paste(header + ShiftJis("0001,山田,ヤマダ,,,,1\r\n"));
    // UTF-8 hiragana and an ideographic space, read through the plain-text path, become half-width
    // katakana and an ASCII space.
    ClipboardText::PasteIntoStore(store, ClipboardText::LinesOfPlainText(header + "0002,佐藤,さとう　はなこ,,,,1\n"));
    PhoneEntry first;
    PhoneEntry second;
    ASSERT_EQ(store.GetEntry(1, first), 0);
    ASSERT_EQ(store.GetEntry(2, second), 0);
    EXPECT_EQ(first.reading, ShiftJis("ﾔﾏﾀﾞ"));
    EXPECT_EQ(second.reading, ShiftJis("ｻﾄｳ ﾊﾅｺ"));
}

// Rows that went through a spreadsheet come back as TAB-separated text: the first line decides the separator.
TEST_F(PasteTest, TextSeparatedByTabsIsAcceptedWhenItsFirstLineIs) {
    // The TAB header sets commaSeparated false, and a comma inside a field stays part of the name.
    // The number "2" written without leading zeros still stores as entry 2.
    const auto result = ClipboardText::PasteIntoStore(
        store, ClipboardText::LinesOfPlainText("\tZR PhoneBook\t\t2\t1\n0001\tSmith, John\t\t03\t\t\t1\n"
                                               "2\ta,b\t\t\t\t\t3\n"));
    EXPECT_TRUE(result.accepted);
    EXPECT_FALSE(result.commaSeparated);
    EXPECT_EQ(result.sourceListIndex, 2);
    EXPECT_EQ(result.sourceMode, 1);
    EXPECT_EQ(Names(), (std::map<int, std::string>{{1, "Smith, John"}, {2, "a,b"}}));
    EXPECT_TRUE(result.refused.empty());

    // A comma first line keeps commas for every line: a TAB line under it is one field.
    store.DeleteAllEntries();
    // Under a comma header, a TAB line is a single field and so has fewer than seven.
    const auto mixed = Paste(",ZR PhoneBook,,11,0\r\n0003\tc\t\t\t\t\t1\r\n");
    EXPECT_TRUE(mixed.accepted);
    EXPECT_TRUE(mixed.commaSeparated);
    EXPECT_EQ(mixed.refused, (std::vector<RefusedLine>{{2, ClipboardText::kFewerThanSevenFields}}));
    EXPECT_FALSE(Paste("\tZR PhoneBook\t\t12\t1\r\n").accepted) << "the TAB header is checked as strictly";
}

// A line of this program's own clipboard bytes ends at CR: an LF alone inside a field never reaches a name.
TEST_F(PasteTest, ControlBytesOfAPastedLineLeaveItsFields) {
    // The LF in "A\nB" stays inside the line because only CR ends it. It is then removed from the
    // field, as the TAB after ｱ and the DEL inside "0\x7F3" are.
    const auto result = Paste(",ZR PhoneBook,,11,0\r\n0001,A\nB,\xB1\t,0\x7F"
                              "3,,,1\r\n");
    EXPECT_TRUE(result.refused.empty());
    PhoneEntry entry;
    ASSERT_EQ(store.GetEntry(1, entry), 0);
    EXPECT_EQ(entry, (PhoneEntry{1, "AB", "\xB1", "03", "", "", 1}));
}

TEST_F(PasteTest, AnEmptyGroupIsStoredAsOne) {
    // An empty group field is stored as 1, while a written 7 is kept.
    Paste(",ZR PhoneBook,,11,0\r\n0001,a,,,,,\r\n0002,b,,,,,7\r\n");
    std::map<int, int> groups;
    store.ForEachEntry(ListIndex::All, 0, true, [&](const PhoneEntry& e) { groups[e.memoryNumber] = e.group; });
    EXPECT_EQ(groups, (std::map<int, int>{{1, 1}, {2, 7}}));
}

} // namespace
