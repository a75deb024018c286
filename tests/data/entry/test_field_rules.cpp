/*
 * Tests the checks and repairs applied to the fields of a phone-book entry. A parameterized table
 * feeds CheckFieldList a field list and compares both its result code and the list it leaves
 * behind. Separate tests cover the Shift-JIS-safe cut of the name, the KeepAllowedChars filter,
 * DecimalValue's parsing, the conversions between field lists and PhoneEntry, and the Shift-JIS
 * helpers CutToBytes and IsDBCSLeadByte. Every table case runs with number 5 already marked as
 * used, so only lines numbered 0005 reach the used-number result.
 */
#include "data/entry/FieldRules.h"
#include "data/entry/ShiftJis.h"
#include "data/entry/StoreResult.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string_view>

namespace {

// Shift-JIS bytes used below.
const std::string kYama = "\x8E\x52";      // 山
const std::string kDa = "\x93\x63";        // 田
// Its second byte, 0x9F, lies inside the lead-byte range (the IsDBCSLeadByte checks at the end
// cover it), so a cut that judged bytes one at a time could split this character; the name-cut
// test uses it for that reason.
const std::string kA = "\x88\x9F";         // 亜: its second byte is itself a lead-byte value
const std::string kFullSeven = "\x82\x56"; // ７
const std::string kFullA = "\x83\x41";     // ア (full-width katakana)

// Appends s n times; any n of zero or less gives an empty string.
std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += s;
    }
    return out;
}

// One row of the CheckFieldList table: a description that also becomes the test name, the input
// list, the expected return code, and the list expected afterwards.
struct CheckCase {
    const char* what;
    FieldList in;
    int expected;
    FieldList out; // the list after the call; empty means "same as in"
};

// googletest prints a parameter through this overload, so failure messages show the description
// instead of the raw Shift-JIS bytes of the lists.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.what;
}

// The test's name from what it checks: "a number alone" becomes ANumberAlone.
std::string TestName(std::string_view what) {
    std::string name;
    bool wordStart = true;
    for (char c : what) {
        // The casts to unsigned char keep bytes above 0x7F valid for isalnum and toupper, which
        // take values representable as unsigned char. Every other character is dropped and starts
        // a new word, so "number 1001 is out of range" becomes Number1001IsOutOfRange. Distinct
        // descriptions must map to distinct names, because googletest requires unique parameter
        // names.
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name.push_back(wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c);
            wordStart = false;
        } else {
            wordStart = true;
        }
    }
    return name;
}

class CheckFieldsTable : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckFieldsTable, RepairsAndAnswers) {
    const CheckCase& c = GetParam();
    // The callback answers whether a number is already taken. With only 5 in the set, the "used
    // number" case returns 9 and still gets its phone hyphen removed, which shows the repairs run
    // before this check.
    std::set<int> used = {5};
    FieldList fields = c.in;
    int rc = CheckFieldList(fields, [&](int n) { return used.count(n) > 0; });
    EXPECT_EQ(rc, c.expected) << c.what;
    // CheckFieldList edits the list in place, so an empty out means no field may change.
    EXPECT_EQ(fields, c.out.empty() ? c.in : c.out) << c.what;
}

// The fourth argument names each instance from its description rather than from its index.
INSTANTIATE_TEST_SUITE_P(
    Lines, CheckFieldsTable,
    ::testing::Values(
        CheckCase{"a typical line loses the hyphens of its phone number",
                  {"0006", kYama + kDa + kYama + kDa, "\xD4\xCF\xC0\xDE", "03-1234-5678", "", "", "2"},
                  0,
                  {"0006", kYama + kDa + kYama + kDa, "\xD4\xCF\xC0\xDE", "0312345678", "", "", "2"}},
        CheckCase{"leading zeros stay", {"0007", "a"}, 0, {}},
        CheckCase{"a letter in the number is refused", {"7a", "a"}, 5, {}},
        CheckCase{"a full-width digit is refused as double-byte", {kFullSeven, "a"}, 4, {}},
        CheckCase{"half-width katakana in the number are refused as no digits", {"\xB1", "a"}, 5, {}},
        CheckCase{"number 0 is out of range", {"0", "a"}, 7, {}},
        CheckCase{"number 1001 is out of range", {"1001", "a"}, 7, {}},
        CheckCase{"number 1000 is accepted", {"1000", "a"}, 0, {}},
        CheckCase{"a number too long for 32 bits is out of range", {"99999999999999999999", "a"}, 7, {}},
        CheckCase{"a refused number leaves the later fields unrepaired", {kFullSeven, "a", "`x", "p-1"}, 4, {}},
        CheckCase{"the reading keeps space and parentheses and drops the grave accent",
                  {"1", "", "\xB1 (\xB2)`"},
                  0,
                  {"1", "", "\xB1 (\xB2)"}},
        CheckCase{"a reading of kanji empties but still counts", {"1", "", kYama + kDa}, 0, {"1", "", ""}},
        CheckCase{"full-width kana and spaces in the reading turn half-width",
                  {"1", "", kFullA + "\x81\x40\x82\xAA\x81\x5B"}, // ア　がー
                  0,
                  {"1", "", "\xB1 \xB6\xDE\xB0"}},
        CheckCase{"full-width letters in the reading are still dropped",
                  {"1", "", kFullA + "\x82\x60" + kYama}, // アＡ山
                  0,
                  {"1", "", "\xB1"}},
        CheckCase{"a converted reading longer than 16 bytes keeps its first 16",
                  {"1", "", Repeat(kFullA, 15) + "\x83\x4B"}, // ア×15 ガ
                  0,
                  {"1", "", Repeat("\xB1", 15) + "\xB6"}},
        CheckCase{"the reading is cut to 16 bytes", {"1", "", Repeat("\xB1", 20)}, 0, {"1", "", Repeat("\xB1", 16)}},
        CheckCase{"the phone number is upper-cased", {"1", "", "", "p123*#"}, 0, {"1", "", "", "P123*#"}},
        CheckCase{"the phone number is cut to 24 bytes after the removal",
                  {"1", "", "", Repeat("1-", 30)},
                  0,
                  {"1", "", "", Repeat("1", 24)}},
        CheckCase{"a phone number of letters only empties", {"1", "x", "", "abc"}, 0, {"1", "x", "", ""}},
        CheckCase{"group 12 becomes 1", {"1", "a", "", "", "", "", "12"}, 0, {"1", "a", "", "", "", "", "1"}},
        CheckCase{"group x3 becomes 3", {"1", "a", "", "", "", "", "x3"}, 0, {"1", "a", "", "", "", "", "3"}},
        CheckCase{"group 0 becomes 1", {"1", "a", "", "", "", "", "0"}, 0, {"1", "a", "", "", "", "", "1"}},
        CheckCase{"an empty group stays empty", {"1", "a", "", "", "", "", ""}, 0, {}},
        CheckCase{"a group too long for 32 bits becomes 1",
                  {"1", "a", "", "", "", "", "99999999999"},
                  0,
                  {"1", "a", "", "", "", "", "1"}},
        CheckCase{"a number alone is too few fields", {"0003"}, 8, {}},
        CheckCase{"no text at all is too few fields", {}, 8, {}},
        CheckCase{"one empty field is too few fields", {""}, 8, {}},
        CheckCase{"a text after the seventh field counts", {"0003", "", "", "", "", "", "", "x"}, 0, {}},
        CheckCase{
            "a used number is reported after the repairs", {"0005", "", "", "0-123"}, 9, {"0005", "", "", "0123"}},
        CheckCase{"too few fields wins over a used number", {"0005"}, 8, {}},
        CheckCase{"a lead byte as the last byte of a name stays", {"1", "ab\x82"}, 0, {}},
        // Control bytes would end or split a line of a file or of the clipboard, and the terminal shows none.
        CheckCase{"control bytes leave the name",
                  {"1", std::string("A\rB\nC\0D\tE\x1F"
                                    "F\x7FG",
                                    13)},
                  0,
                  {"1", "ABCDEFG"}},
        CheckCase{"control bytes leave before the name is cut",
                  {"1", "\r" + Repeat(kYama, 7) + "\nab"},
                  0,
                  {"1", Repeat(kYama, 7) + "ab"}},
        CheckCase{"control bytes leave the reading and the phone numbers",
                  {"1", "", "\xB1\t\xB2", "03\r\n1234",
                   "\x7F"
                   "5",
                   std::string("6\0", 2)},
                  0,
                  {"1", "", "\xB1\xB2", "031234", "5", "6"}},
        CheckCase{"a name of control bytes alone is no text", {"1", "\r\n", "\t"}, 8, {"1", "", ""}},
        CheckCase{"a double-byte character around no control byte stays whole",
                  {"1", kA + "\x1F" + kYama},
                  0,
                  {"1", kA + kYama}}),
    [](const ::testing::TestParamInfo<CheckCase>& param) { return TestName(param.param.what); });

// Names are cut to 16 bytes without ending on a lead byte. Worked example: "a" followed by eight
// kYama is 17 bytes; the 16th byte is the lead byte of the eighth kYama, so that whole character
// goes and 15 bytes remain. With kA the cut must count characters from the start, because its
// second byte also looks like a lead byte.
TEST(CheckFields, NameCutNeverSplitsADoubleByteCharacter) {
    struct {
        std::string name;
        std::string expected;
    } cases[] = {
        {Repeat(kA, 9), Repeat(kA, 8)},                      // 18 bytes -> eight characters
        {Repeat(kYama, 7) + "abc", Repeat(kYama, 7) + "ab"}, // 17 bytes -> 16
        {"a" + Repeat(kYama, 8), "a" + Repeat(kYama, 7)},    // 17 bytes -> 15
        {Repeat("\xB1", 16), Repeat("\xB1", 16)},            // 16 half-width stay whole
        {Repeat(kYama, 8), Repeat(kYama, 8)},                // exactly 16 bytes
    };
    for (const auto& c : cases) {
        FieldList fields = {"1", c.name};
        // A null callback is passed here; number 1 and a non-empty name give Ok for every case.
        EXPECT_EQ(CheckFieldList(fields, nullptr), StoreResult::Ok);
        EXPECT_EQ(fields[1], c.expected) << "name of " << c.name.size() << " bytes";
    }
}

// The walk steps over a lead byte and its second byte as one unit, so a double-byte character is
// tested whole and kept or dropped whole.
TEST(KeepAllowedChars, DropsDoubleByteCharactersWholeAndKeepsOrder) {
    EXPECT_EQ(KeepAllowedChars("1" + kYama + "2" + kFullSeven + "3", DigitChars), "123");
    // A second byte that happens to be a digit goes with its lead byte.
    EXPECT_EQ(KeepAllowedChars("\x82"
                               "5"
                               "9",
                               DigitChars),
              "9");
    // A lead byte at the very end is dropped, without reading past the text.
    EXPECT_EQ(KeepAllowedChars("12\x82", DigitChars), "12");
    EXPECT_EQ(KeepAllowedChars("", DigitChars), "");
}

// Leading blanks are skipped, an optional sign is read, and reading stops at the first non-digit;
// an empty string gives 0.
TEST(DecimalValue, ReadsLikeTheTerminalSoftwareDoes) {
    EXPECT_EQ(DecimalValue("0012"), 12);
    EXPECT_EQ(DecimalValue(""), 0);
    EXPECT_EQ(DecimalValue("12ab"), 12);
    EXPECT_EQ(DecimalValue(" 7"), 7);
    EXPECT_EQ(DecimalValue("-3"), -3);
    // Values beyond 32 bits saturate at the int limits instead of wrapping.
    EXPECT_EQ(DecimalValue("99999999999999999999999"), 2147483647);
    // Written as -2147483647 - 1 because the literal 2147483648 does not fit in an int.
    EXPECT_EQ(DecimalValue("-99999999999999999999999"), -2147483647 - 1);
}

// A missing, empty or out-of-range group becomes 1, so "12" gives 1 here, the same as
// CheckFieldList's repair. In the other direction, FieldsFromEntry pads the number to four digits:
// 7 becomes "0007".
TEST(EntryFromFields, BuildsTheEntryOfACheckedList) {
    PhoneEntry e = EntryFromFields({"0012", "n", "r", "1", "2", "3", "4"});
    EXPECT_EQ(e, (PhoneEntry{12, "n", "r", "1", "2", "3", 4}));
    EXPECT_EQ(EntryFromFields({"0012", "n"}).group, 1);
    EXPECT_EQ(EntryFromFields({"0012", "n", "", "", "", "", ""}).group, 1);
    EXPECT_EQ(EntryFromFields({"0012", "n", "", "", "", "", "12"}).group, 1);
    EXPECT_EQ(FieldsFromEntry(PhoneEntry{7, "n", "r", "1", "", "", 9}),
              (FieldList{"0007", "n", "r", "1", "", "", "9"}));
}

// CutToBytes walks from the first byte, so a double-byte character is kept only if both of its
// bytes fit. For "a" plus kYama cut to 2 bytes, kYama would need bytes 2 and 3, so only "a"
// remains; a trailing lone lead byte is dropped.
TEST(ShiftJis, CutToBytesWalksFromTheFirstByte) {
    EXPECT_EQ(CutToBytes("ab", 5), "ab");
    EXPECT_EQ(CutToBytes("a" + kYama, 2), "a");
    EXPECT_EQ(CutToBytes(kYama + "a", 2), kYama);
    EXPECT_EQ(CutToBytes("abc\x82", 3), "abc");
    EXPECT_EQ(CutToBytes("", 0), "");
    // The lead-byte ranges are 0x81–0x9F and 0xE0–0xFC; each check sits on one edge of a range, or
    // just outside it.
    EXPECT_TRUE(IsDBCSLeadByte(static_cast<std::uint8_t>(0x81)));
    EXPECT_TRUE(IsDBCSLeadByte(static_cast<std::uint8_t>(0x9F)));
    EXPECT_FALSE(IsDBCSLeadByte(static_cast<std::uint8_t>(0xA0)));
    EXPECT_FALSE(IsDBCSLeadByte(static_cast<std::uint8_t>(0xDF)));
    EXPECT_TRUE(IsDBCSLeadByte(static_cast<std::uint8_t>(0xE0)));
    EXPECT_TRUE(IsDBCSLeadByte(static_cast<std::uint8_t>(0xFC)));
    EXPECT_FALSE(IsDBCSLeadByte(static_cast<std::uint8_t>(0xFD)));
}

} // namespace
